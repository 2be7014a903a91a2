#pragma once

// The job document: its own settings, the objects in document order and the links in insertion
// order. The job owns both; removing an object removes its links first.

#include "core/kind_table.h"
#include "core/link.h"
#include "core/object.h"
#include "core/property_table.h"
#include "core/run_context.h"
#include "core/run_token.h"
#include "core/sheet_geometry.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class TASKPOOL {
public:
    enum PropertyId {
        kPropRaster = 3001,
        kPropGrid = 3002,
        kPropVersion = 3003,
        kPropDemo = 3004,
        kPropReadOnly = 3005,
        kPropName = 3006,
    };
    static constexpr std::size_t kMaxVersionLength = 99;

    // An empty job with the initial settings. The kind table must outlive the job.
    explicit TASKPOOL(const KindTable& kinds);
    ~TASKPOOL();
    TASKPOOL(const TASKPOOL&) = delete;
    TASKPOOL& operator=(const TASKPOOL&) = delete;

    const KindTable& kinds() const { return *m_kinds; }

    // --- Own settings -------------------------------------------------------------------------
    // The table: Demo, Grid (child), Name, Raster (child), ReadOnly, Version.
    static PropertyTable properties();
    std::optional<std::string> GetProperty(int id) const;
    // Integers decimal, texts cut to their width (Name 199, Version 99); -1 for unknown ids.
    int SetProperty(int id, std::string_view value);
    int SetPropertyByName(std::string_view name, std::string_view value);
    // Takes over the six settings of other (not its objects).
    void copyPropertiesFrom(const TASKPOOL& other);

    const std::string& version() const { return m_version; }
    const std::string& name() const { return m_name; }
    bool readOnly() const { return m_readOnly != 0; }
    bool demo() const { return m_demo != 0; }
    int raster() const { return m_raster; }
    int grid() const { return m_grid; }
    bool modified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

    // --- Objects and links --------------------------------------------------------------------
    const std::vector<std::unique_ptr<OBJECT>>& objects() const { return m_objects; }
    const std::vector<std::unique_ptr<LINK>>& links() const { return m_links; }
    std::size_t objectCount() const { return m_objects.size(); }

    // The factory: a fresh object of that kind attached to this job but not appended, or null
    // for a kind the table does not hold. The caller owns the result.
    std::unique_ptr<OBJECT> createObject(KindCode kind);
    std::unique_ptr<OBJECT> createObject(std::string_view tag);
    // Append at the end, attach to this job and mark the job modified. Return the appended item,
    // which the job owns from now on.
    OBJECT& appendObject(std::unique_ptr<OBJECT> object);
    LINK& appendLink(std::unique_ptr<LINK> link);
    LINK& addLink(PLUG& from, PLUG& to);
    // Destroys all run tokens, links and objects (settings stay).
    void clear();
    // Exchanges settings, objects, links and the modified flag with other.
    void swapContent(TASKPOOL& other);
    // Hand over all objects / links in order and leave the list empty. The objects stay attached
    // to this job until they are appended to another; links must move along with their objects.
    std::vector<std::unique_ptr<OBJECT>> releaseObjects();
    std::vector<std::unique_ptr<LINK>> releaseLinks();

    // The first object whose name equals name (both trimmed, case-insensitive), skipping skip;
    // null when none.
    OBJECT* findObject(std::string_view name, const OBJECT* skip = nullptr) const;
    // The first link ending at the plug / running between the two plugs; null when none.
    LINK* findLinkTo(const PLUG& to) const;
    LINK* findLink(const PLUG& from, const PLUG& to) const;
    // Destroy the link / the object with every link touching it; both mark the job modified.
    void removeLink(LINK& link);
    void removeObject(OBJECT& object);

    // --- Selection ----------------------------------------------------------------------------
    std::size_t selectedObjectCount() const;
    std::size_t selectedLinkCount() const;
    OBJECT* firstSelectedObject() const;
    OBJECT* lastSelectedObject() const;
    // The object with Select 1, or null.
    OBJECT* currentObject() const;
    // The union of the objects' rectangles (of the selected ones only); nullopt without objects.
    std::optional<SheetRect> boundingRect(bool selectedOnly) const;
    // Every object lying completely inside area becomes current in turn (so the last one ends up
    // current and the others selected).
    void selectInRect(const SheetRect& area);
    // Marks every link whose two objects are both selected.
    void markLinksBetweenSelected();
    void deleteSelectedObjects();
    void deleteSelectedLinks();

    // Snapping with this job's raster (see snapToRaster).
    int snap(int coordinate) const { return snapToRaster(coordinate, m_raster); }
    SheetRect snap(const SheetRect& rect) const { return snapRectToRaster(rect, m_raster); }

    // --- Running ------------------------------------------------------------------------------
    // Attaches the world of a run (null detaches it). The context must outlive the attachment.
    void attachRun(RunContext* context) { m_run = context; }
    RunContext* runContext() const { return m_run; }
    // The run's clock, or the system clock when no run is attached.
    const Clock& clock() const;
    // Lines above the info level (1 to 4) are not written. Setting the level also ends single
    // stepping. Both may be read from worker threads.
    int infoLevel() const { return m_infoLevel.load(std::memory_order_relaxed); }
    void setInfoLevel(int level);
    bool singleStep() const { return m_singleStep.load(std::memory_order_relaxed); }
    void setSingleStep(bool on) { m_singleStep.store(on, std::memory_order_relaxed); }
    // Writes a run-information line: the "RUNINFO" text of key with params, the object's name
    // and the description of store (may be null). Nothing without a run or above the info level.
    // Safe to call from worker threads.
    void logRunInfo(int level, std::string_view key, std::string_view objectName,
                    const VARLIST* store, std::vector<std::string> params = {}) const;

    // The pending and running executions of a run, in insertion order (see engine.h).
    RunTokenList& tokens() { return m_tokens; }
    const RunTokenList& tokens() const { return m_tokens; }

    // --- Naming -------------------------------------------------------------------------------
    // The name object should carry so that no other object has it: its own name when free,
    // else the name without trailing digits (and trailing blanks), a space and the first free
    // number from (trailing number + 1), or 2 without trailing digits.
    std::string uniqueName(const OBJECT& object) const;
    void makeUniqueName(OBJECT& object) { object.setName(uniqueName(object)); }

private:
    void eraseLinksOf(const OBJECT& object);

    const KindTable* m_kinds;
    std::vector<std::unique_ptr<OBJECT>> m_objects;
    std::vector<std::unique_ptr<LINK>> m_links;
    RunContext* m_run = nullptr;
    RunTokenList m_tokens;
    std::atomic<int> m_infoLevel{1};
    std::atomic<bool> m_singleStep{false};
    std::string m_version = "1.0.0.0";
    std::string m_name;
    bool m_modified = false;
    int m_readOnly = 0;
    int m_demo = 0;
    int m_raster = 100;
    int m_grid = 200;
};

} // namespace ravelin
