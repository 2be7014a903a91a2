/*
 * Implements the shared object base. Properties are read and written through the static common
 * table; names it lacks are tried in the kind's own table. ReadXml applies every attribute and
 * child text by name, then builds plugs from PLUGS. WriteXml emits the common attributes, then
 * PLUGS, then the own properties. Flag, geometry and plug edits mark the owning job modified. Run
 * hooks default to an object that finishes as soon as it starts.
 */
#include "core/object.h"

#include "core/kind_table.h"
#include "core/protocol_file.h"
#include "core/result_variables.h"
#include "core/taskpool.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <utility>

namespace ravelin {

namespace {

// Four integers, each an optional "-" and digits followed by one separator of any kind; anything
// that does not fit gives the empty rectangle.
SheetRect parseOutline(std::string_view text) {
    int values[4] = {};
    std::size_t pos = 0;
    // The values are filled in the order left, top, right, bottom.
    for (int& value : values) {
        std::size_t start = pos;
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
        }
        std::size_t digitsStart = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
        }
        // A lone "-" or an empty field rejects the whole text: "10,20,,170" gives the empty
        // rectangle, not a partial one.
        if (pos == digitsStart) {
            return {};
        }
        // start still points at a leading "-", so "-5" is parsed with its sign.
        value = parseDecimal(text.substr(start, pos - start));
        // Exactly one separator of any kind is skipped, so "1;2 3x4" reads as 1, 2, 3, 4. Text
        // ending right after the last number is also accepted.
        if (pos < text.size()) {
            ++pos;
        }
    }
    return {values[0], values[1], values[2], values[3]};
}

// Writes the four numbers comma-separated in the order parseOutline reads them, so a written
// outline reads back unchanged.
std::string formatOutline(const SheetRect& r) {
    return std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) +
           ',' + std::to_string(r.bottom);
}

} // namespace

OBJECT::OBJECT(TASKPOOL& job, const KindInfo& kind) : m_job(&job), m_kind(&kind) {}

OBJECT::~OBJECT() = default;

std::string_view OBJECT::tag() const {
    return m_kind->tag;
}

void OBJECT::setModified() {
    m_job->setModified(true);
}

PropertyTable OBJECT::commonProperties() {
    using enum PropertyStorage;
    // The table is built once at compile time. The static_assert below fails the build when a row
    // is added out of name order.
    static constexpr auto kTable = settingsTable<OBJECT>({
        {"Active", kPropActive, Attribute, codec::integer<&OBJECT::m_active>()},
        {"BreakPoint", kPropBreakPoint, Attribute, codec::integer<&OBJECT::m_breakPoint>()},
        {"ClearVars", kPropClearVars, Attribute, codec::integer<&OBJECT::m_clearVars>()},
        {"CreateVars", kPropCreateVars, Attribute, codec::integer<&OBJECT::m_createVars>()},
        {"Name", kPropName, Attribute, codec::text<&OBJECT::m_name>(kMaxNameLength)},
        {"Outline", kPropOutline, Attribute,
         codec::custom<formatOutline, parseOutline, &OBJECT::m_outline>()},
        {"ProtocolFile", kPropProtocolFile, Attribute, codec::text<&OBJECT::m_protocolFile>()},
        {"Qualifier", kPropQualifier, Attribute, codec::text<&OBJECT::m_qualifier>()},
        {"Select", kPropSelect, Attribute, codec::integer<&OBJECT::m_select>()},
    });
    static_assert(isSortedByName(kTable));
    return kTable;
}

// Only the common table is consulted here. Ids of the own table reach a value only through
// overrides, which offer each id to this base first.
std::optional<std::string> OBJECT::GetProperty(int id) const {
    return formatProperty(commonProperties(), id, this);
}

int OBJECT::SetProperty(int id, std::string_view value) {
    return parseProperty(commonProperties(), id, value, this);
}

// The name is turned into an id and passed to the virtual SetProperty, so an override handles
// own-table ids. When both tables hold a name, the common one wins.
int OBJECT::SetPropertyByName(std::string_view name, std::string_view value) {
    if (const PropertyEntry* entry = findProperty(commonProperties(), name)) {
        return SetProperty(entry->id, value);
    }
    if (const PropertyEntry* entry = findProperty(ownProperties(), name)) {
        return SetProperty(entry->id, value);
    }
    return -1;
}

// Results are ignored, so unknown attributes and child elements are skipped. PLUGS and list
// children are also offered to SetPropertyByName and fail harmlessly there.
void OBJECT::ReadXml(const XmlCtlElement& element) {
    for (auto* attr = element.FirstAttribute(); attr; attr = attr->NextAttribute()) {
        SetPropertyByName(attr->name(), attr->value());
    }
    for (auto* child = element.FirstChild(); child; child = child->NextSibling()) {
        SetPropertyByName(child->name(), child->text());
    }
    if (const XmlCtlElement* plugs = element.FindChild("PLUGS")) {
        readPlugs(*plugs);
    }
}

// Every child becomes a plug whatever its element name, keeping the Ids from the file and appended
// after existing plugs. Unlike addPlug, this does not mark the job modified.
void OBJECT::readPlugs(const XmlCtlElement& plugsElement) {
    for (auto* child = plugsElement.FirstChild(); child; child = child->NextSibling()) {
        auto plug = std::make_unique<PLUG>(*this);
        for (auto* attr = child->FirstAttribute(); attr; attr = attr->NextAttribute()) {
            plug->SetPropertyByName(attr->name(), attr->value());
        }
        for (auto* field = child->FirstChild(); field; field = field->NextSibling()) {
            plug->SetPropertyByName(field->name(), field->text());
        }
        m_plugs.push_back(std::move(plug));
    }
}

// A property without a value is written as an empty string. The order is the common attributes,
// then PLUGS, then the own properties.
void OBJECT::WriteXml(XmlCtlElement& element) const {
    element.SetName(tag());
    for (const PropertyEntry& entry : commonProperties()) {
        element.AddAttr(entry.name, cutText(GetProperty(entry.id).value_or(""), kMaxPropertyText));
    }
    writePlugs(element);
    writeOwnProperties(element);
}

void OBJECT::writePlugs(XmlCtlElement& element) const {
    // PLUGS is written even when the object has no plugs.
    XmlCtlElement& plugsElement = element.AddChild("PLUGS");
    for (const auto& plug : m_plugs) {
        XmlCtlElement& plugElement = plugsElement.AddChild("PLUG");
        for (const PropertyEntry& entry : PLUG::properties()) {
            plugElement.AddAttr(entry.name, cutText(plug->GetProperty(entry.id).value_or(""),
                                                    kMaxPlugPropertyText));
        }
    }
}

// Values come through the virtual GetProperty. ChildElement entries become child texts; every
// other storage becomes an attribute.
void OBJECT::writeOwnProperties(XmlCtlElement& element) const {
    for (const PropertyEntry& entry : ownProperties()) {
        std::string value = GetProperty(entry.id).value_or("");
        std::string_view cut = cutText(value, kMaxPropertyText);
        if (entry.storage == PropertyStorage::ChildElement) {
            element.AddChildText(entry.name, cut);
        } else {
            element.AddAttr(entry.name, cut);
        }
    }
}

int OBJECT::PrepareRun() {
    // Clears the store of an earlier run, so nothing uses it before Start supplies the new one.
    m_runVariables = nullptr;
    return 0;
}

void OBJECT::Start(VARLIST& variables) {
    m_runVariables = &variables;
}

void OBJECT::EndRun() {
    closeProtocolFile();
}

std::string OBJECT::ResultVariables() const {
    return {};
}

int OBJECT::Status() {
    return kStatusFinished;
}

bool OBJECT::waitsFor(RunWait& /*wait*/) const {
    return false;
}

int OBJECT::Poll(VARLIST& /*variables*/) {
    return kPollNotFired;
}

int OBJECT::ChosenPlug() {
    return 0;
}

int OBJECT::ExecLevels() const {
    return kExecBeginAtLevel1 | kExecEndAtLevel1;
}

void OBJECT::SetDefaultName() {
    setName(m_kind->defaultName);
}

std::vector<InfoRow> OBJECT::FillInfoList(const Catalogue& /*catalogue*/) const {
    return {InfoRow{}};
}

void OBJECT::CreatePlugs() {}

void OBJECT::setName(std::string_view name) {
    m_name = cutText(name, kMaxNameLength);
}

void OBJECT::toggleActive() {
    // Stores 0 or 1, so any nonzero value read from the file toggles to 0.
    m_active = m_active ? 0 : 1;
    setModified();
}

void OBJECT::toggleBreakPoint() {
    m_breakPoint = m_breakPoint ? 0 : 1;
    setModified();
}

void OBJECT::setRect(const SheetRect& rect) {
    m_outline = rect;
    setModified();
}

void OBJECT::moveBy(int dx, int dy) {
    // Returning early keeps a zero move from marking the job modified. moveTo has no such check
    // and always snaps and marks.
    if (dx == 0 && dy == 0) {
        return;
    }
    SheetRect moved{m_outline.left + dx, m_outline.top + dy, m_outline.right + dx,
                    m_outline.bottom + dy};
    setRect(snapRectToRaster(moved, m_job->raster()));
}

void OBJECT::moveTo(SheetPoint topLeft) {
    // Width and height are taken from the current outline before snapping.
    SheetRect moved{topLeft.x, topLeft.y, topLeft.x + m_outline.width(),
                    topLeft.y + m_outline.height()};
    setRect(snapRectToRaster(moved, m_job->raster()));
}

void OBJECT::makeCurrent() {
    // Keeps at most one current object. The previous current one is demoted to marked, including
    // this one if it was current; other marks stay.
    for (const auto& object : m_job->objects()) {
        if (object->m_select == kSelectCurrent) {
            object->m_select = kSelectMarked;
        }
    }
    m_select = kSelectCurrent;
}

PLUG& OBJECT::addPlug(PlugType type, int dir, int pos, int val) {
    m_plugs.push_back(std::make_unique<PLUG>(*this, type, dir, pos, nextPlugId(), val));
    setModified();
    return *m_plugs.back();
}

// Removed plugs leave gaps that are never reused: Ids 1, 2 and 5 give 6.
int OBJECT::nextPlugId() const {
    int largest = 0;
    for (const auto& plug : m_plugs) {
        largest = std::max(largest, plug->id());
    }
    return largest + 1;
}

PLUG* OBJECT::findPlug(int id) const {
    for (const auto& plug : m_plugs) {
        if (plug->id() == id) {
            return plug.get();
        }
    }
    return nullptr;
}

PLUG* OBJECT::firstPlugOfType(PlugType type) const {
    for (const auto& plug : m_plugs) {
        if (plug->type() == type) {
            return plug.get();
        }
    }
    return nullptr;
}

PLUG* OBJECT::firstPlugWithVal(int val) const {
    for (const auto& plug : m_plugs) {
        if (plug->val() == val) {
            return plug.get();
        }
    }
    return nullptr;
}

int OBJECT::plugIdWithVal(int val) const {
    const PLUG* plug = firstPlugWithVal(val);
    return plug ? plug->id() : 0;
}

bool OBJECT::sideFree(int dir) const {
    return std::none_of(m_plugs.begin(), m_plugs.end(),
                        [dir](const auto& plug) { return plug->dir() == dir; });
}

void OBJECT::declareResultVariable(std::string& declarations, std::string_view variableName,
                                   DataType type) const {
    appendResultDeclaration(declarations, m_qualifier, variableName, type);
}

void OBJECT::log(int level, std::string_view key, const VARLIST* store,
                 std::vector<std::string> params) const {
    job().logRunInfo(level, key, name(), store, std::move(params));
}

} // namespace ravelin
