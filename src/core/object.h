#pragma once

// The common part of every object on a job sheet: name, outline, flags, plugs and the virtual
// operations through which the job file, the engine and the editor drive the concrete kinds.
// Concrete kinds derive from one of the families in object_families.h.

#include "core/info_row.h"
#include "core/plug.h"
#include "core/property_table.h"
#include "core/sheet_geometry.h"
#include "core/variable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;
class ProtocolFile;
class TASKPOOL;
class VARLIST;
class XmlCtlElement;
struct KindInfo;
struct RunWait;

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// Results of Status.
inline constexpr int kStatusFinished = 1;
inline constexpr int kStatusFinishedStop = 2;
inline constexpr int kStatusRunning = 3;
inline constexpr int kStatusMulti = 4;
// Results of Poll.
inline constexpr int kPollFired = 1;
inline constexpr int kPollNotFired = 2;
// Bits of ExecLevels: the begin / end line of this object is written at level 1 (else 4).
inline constexpr int kExecBeginAtLevel1 = 1;
inline constexpr int kExecEndAtLevel1 = 2;
// Values of Select.
inline constexpr int kSelectNone = 0;
inline constexpr int kSelectCurrent = 1;
inline constexpr int kSelectMarked = 2;

class OBJECT {
public:
    enum PropertyId {
        kPropActive = 10,
        kPropName = 11,
        kPropOutline = 12,
        kPropClearVars = 13,
        kPropCreateVars = 14,
        kPropSelect = 15,
        kPropQualifier = 16,
        kPropBreakPoint = 17,
        kPropProtocolFile = 18,
    };

    // A new object has only its initial values: no plugs and no name. The kind row is static
    // data and outlives every object; the job must outlive the object (it owns it).
    OBJECT(TASKPOOL& job, const KindInfo& kind);
    virtual ~OBJECT();
    OBJECT(const OBJECT&) = delete;
    OBJECT& operator=(const OBJECT&) = delete;

    const KindInfo& kind() const { return *m_kind; }
    std::string_view tag() const;
    TASKPOOL& job() const { return *m_job; }
    // Moves the object under another job (pasting hands objects from one job to another).
    void attachTo(TASKPOOL& job) { m_job = &job; }
    // Marks the owning job modified.
    void setModified();

    // --- Properties ---------------------------------------------------------------------------
    // The "OBJECT" table (ids 10 to 18, all attributes).
    static PropertyTable commonProperties();
    // The concrete kind's own table (ids 100 and above); empty by default.
    virtual PropertyTable ownProperties() const { return {}; }
    // The value as text, or nullopt for an id no table of this class holds. Overrides offer the
    // id to their base first.
    virtual std::optional<std::string> GetProperty(int id) const;
    // 0, or -1 for an unknown id. Integers read an optional sign and leading digits; texts are
    // copied.
    virtual int SetProperty(int id, std::string_view value);
    // Looks the name up in the common table, then in ownProperties(); -1 when neither holds it.
    virtual int SetPropertyByName(std::string_view name, std::string_view value);

    // --- File form ----------------------------------------------------------------------------
    // Reads attributes and child texts through the property tables, then the plugs. Overrides
    // call this first and then read their list children. Values it does not know are skipped,
    // so reading cannot fail.
    virtual void ReadXml(const XmlCtlElement& element);
    // Names the element with the kind's tag and writes the common attributes, the plugs and the
    // own table (texts cut to 1999 characters). Overrides append their list children after it.
    // May throw std::bad_alloc (the job file boundary catches it).
    virtual void WriteXml(XmlCtlElement& element) const;

    // --- Run ----------------------------------------------------------------------------------
    // The engine adds run tokens, run-information lines and the protocol file; it builds on the
    // operations below and on runVariables().
    virtual bool CanBreak() const { return true; }
    // Forgets the run variables; a negative result aborts the start of the run.
    virtual int PrepareRun();
    // Remembers the store of the token that starts the object; the store outlives the object's
    // work on it (the engine owns it).
    virtual void Start(VARLIST& variables);
    // Closes the protocol file.
    virtual void EndRun();
    // Tab-separated declarations (see declareResultVariable); empty by default.
    virtual std::string ResultVariables() const;
    // One of kStatus*; objects without a worker are finished as soon as Start returns.
    virtual int Status();
    // While Status() reads running: adds to wait what must happen before the status can change
    // (a descriptor becoming ready, a time passing) and returns true, so that the run rests
    // until then. False, the default, when the object cannot tell: the run looks at it again a
    // second later, or sooner when the object wakes it (RunContext::wake).
    virtual bool waitsFor(RunWait& wait) const;
    // kPollFired or kPollNotFired; only events fire.
    virtual int Poll(VARLIST& variables);
    // The Id of the output plug whose links are followed, 0 for all.
    virtual int ChosenPlug();
    // kExecBeginAtLevel1 | kExecEndAtLevel1 by default.
    virtual int ExecLevels() const;
    VARLIST* runVariables() const { return m_runVariables; }
    // Writes a run-information line of this object (see TASKPOOL::logRunInfo).
    void log(int level, std::string_view key, const VARLIST* store,
             std::vector<std::string> params = {}) const;

    // --- Protocol file (object_protocol.cpp) -----------------------------------------------
    // Closes an open protocol file, then opens the one ProtocolFile names, expanded with the run
    // variables: its folders are created and an existing file is replaced. Writes
    // "ProtocolFileCreated" (level 4) or "ProtocolFileCreateFailed" (level 3) with the path. A
    // path too long or with a reference that names no variable is refused with its own level-3
    // line: the object should then stop with "Error" rather than work on. Without a file
    // afterwards the object works without one.
    enum class ProtocolOpening { None, Opened, Failed, Refused };
    ProtocolOpening openProtocolFile();
    // "HH:MM:SS <RUNINFO text of key>\r\n", or an empty line for a blank key, whatever the info
    // level; nothing without an open file. Called by the thread that does the work.
    void writeProtocolLine(std::string_view key, const std::vector<std::string>& params = {});
    void closeProtocolFile();
    bool protocolFileOpen() const { return m_protocol != nullptr; }

    // --- Editor support -----------------------------------------------------------------------
    // Gives the object the kind's default name (German; the GUI translates it).
    virtual void SetDefaultName();
    // The information rows; the base gives one empty row, the families fill in the class text
    // and the kind's name, concrete kinds append their own rows.
    virtual std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const;
    // Creates the kind's plugs (positions at half the height). Nothing by default.
    virtual void CreatePlugs();

    // --- Name, flags, geometry ----------------------------------------------------------------
    const std::string& name() const { return m_name; }
    // Copies the text, cut to 199 characters (the width link references are read with).
    void setName(std::string_view name);
    // Trimmed, case-insensitive comparison.
    bool nameEquals(std::string_view name) const { return objectNamesEqual(m_name, name); }
    const std::string& qualifier() const { return m_qualifier; }
    const std::string& protocolFile() const { return m_protocolFile; }

    bool active() const { return m_active != 0; }
    bool breakPoint() const { return m_breakPoint != 0; }
    bool clearVars() const { return m_clearVars != 0; }
    bool createVars() const { return m_createVars != 0; }
    // Toggles mark the job modified.
    void toggleActive();
    void toggleBreakPoint();
    RgbColour markerColour() const { return m_markerColour; }

    const SheetRect& rect() const { return m_outline; }
    // Sets the outline as it is (no snapping) and marks the job modified.
    void setRect(const SheetRect& rect);
    // Both snap the rectangle to the job's raster and mark the job modified; a zero delta does
    // nothing. moveTo places the top-left corner at the point and keeps the size.
    void moveBy(int dx, int dy);
    void moveTo(SheetPoint topLeft);

    int selection() const { return m_select; }
    // Every current object of the job becomes merely selected, then this one becomes current.
    void makeCurrent();
    void markSelected() { m_select = kSelectMarked; }
    void clearSelection() { m_select = kSelectNone; }

    // --- Plugs --------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<PLUG>>& plugs() const { return m_plugs; }
    // Creates a plug with the next free Id, appends it and marks the job modified. The object
    // owns the plug; the reference stays valid as long as the object.
    PLUG& addPlug(PlugType type, int dir, int pos, int val);
    // One more than the largest Id, 1 without plugs.
    int nextPlugId() const;
    PLUG* findPlug(int id) const;
    PLUG* firstPlugOfType(PlugType type) const;
    PLUG* firstPlugWithVal(int val) const;
    // The Id of the first plug with that Val, 0 when there is none.
    int plugIdWithVal(int val) const;
    // True when no plug sits on that side.
    bool sideFree(int dir) const;

    // Appends "Q.name,type" (or "name,type" without a qualifier) to declarations, preceded by a
    // tab unless declarations is empty.
    void declareResultVariable(std::string& declarations, std::string_view variableName,
                               DataType type) const;

protected:
    void setMarkerColour(RgbColour colour) { m_markerColour = colour; }

private:
    void readPlugs(const XmlCtlElement& plugsElement);
    void writePlugs(XmlCtlElement& element) const;
    void writeOwnProperties(XmlCtlElement& element) const;

    TASKPOOL* m_job;
    const KindInfo* m_kind;
    std::vector<std::unique_ptr<PLUG>> m_plugs;
    VARLIST* m_runVariables = nullptr;
    std::string m_name;
    SheetRect m_outline{0, 0, 150, 150};
    int m_active = 1;
    int m_breakPoint = 0;
    int m_clearVars = 0;
    int m_createVars = 1;
    int m_select = kSelectNone;
    std::string m_qualifier;
    std::string m_protocolFile;
    std::unique_ptr<ProtocolFile> m_protocol;
    RgbColour m_markerColour{255, 21, 20};
};

// Creates an object of class T for the factory column of a kind table.
template <class T>
std::unique_ptr<OBJECT> makeObject(TASKPOOL& job, const KindInfo& kind) {
    return std::make_unique<T>(job, kind);
}

} // namespace ravelin
