#pragma once

// The static description of every object kind: one row per kind names its element tag, kind code,
// family, default name and the factory that creates it. The concrete table lives with the concrete
// classes (ravelin_objects); the core only knows this shape. The desktop keeps the pictures and
// dialogs of the kinds in a table of its own.

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ravelin {

class OBJECT;
class ResourceStrings;
class TASKPOOL;
struct KindInfo;

enum class ObjectFamily { Action, Event, FlowControl };

// The kind codes: the factory creates objects by them and the editor's add commands name them.
// Job files name kinds by their tag instead.
enum class KindCode : int {
    Boot = 100,
    Run = 101,
    CopyFiles = 102,
    DeleteFiles = 103,
    RenameFiles = 104,
    Odbc = 105,
    Wait = 106,
    SendMail = 107,
    WriteLog = 108,
    Popup = 109,
    ReadFile = 110,
    WriteFile = 111,
    ServiceControl = 112,
    Assign = 113,
    ReceiveMail = 114,
    Xml = 115,
    HttpRequest = 116,
    Timer = 200,
    Immediate = 201,
    Condition = 300,
    Stop = 301,
};

// Creates a fresh object of the row's class attached to job but not appended to it: no plugs,
// no name. The caller owns the result.
using ObjectFactory = std::unique_ptr<OBJECT> (*)(TASKPOOL& job, const KindInfo& kind);

struct KindInfo {
    std::string_view tag; // element name in the job file, e.g. "IMMEDIATE"
    KindCode kind{};      // e.g. KindCode::Immediate
    ObjectFamily family = ObjectFamily::Action;
    int nameStringId = 0;         // resource string of the default name
    std::string_view defaultName; // its German text (Windows-1252)
    ObjectFactory factory = nullptr;
};

// The kind's default name in the language of strings; the German defaultName when no table there
// has nameStringId.
std::string kindName(const KindInfo& kind, const ResourceStrings& strings);

// A view of rows sorted by tag in byte order. The rows must outlive the table and every object
// created through it (in practice they are static arrays).
class KindTable {
public:
    KindTable() = default;
    // Asserts that the rows are sorted by tag.
    explicit KindTable(std::span<const KindInfo> rowsSortedByTag);

    // Case-sensitive binary search; null when no row has the tag.
    const KindInfo* findByTag(std::string_view tag) const;
    // Null when no row has the code.
    const KindInfo* findByKind(KindCode kind) const;
    std::span<const KindInfo> rows() const { return m_rows; }

private:
    std::span<const KindInfo> m_rows;
};

} // namespace ravelin
