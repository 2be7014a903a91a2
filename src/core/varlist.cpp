#include "core/varlist.h"

#include "core/catalogue.h"
#include "core/expansion.h"
#include "core/global_variables.h"
#include "xml/xml_document.h"

#include <algorithm>

namespace ravelin {

namespace {

// Stores smaller than this are searched in order: for them the index would cost more to copy
// along every link than it saves.
constexpr std::size_t kIndexedFrom = 8;
constexpr std::size_t kMaxDescribedName = 199;
constexpr std::size_t kDescribeCut = 100;
constexpr std::size_t kMaxRowValue = 1000;

// The variable's text form (see VARIABLE::text), read in place for Text and Binary, as a value
// may be a whole document; of Binary no more than the first cut + 1 bytes are looked at, which
// tells whether the text form is longer than cut. formatted holds the other types' text form.
std::string_view textFormUpTo(const VARIABLE& variable, std::size_t cut, std::string& formatted) {
    switch (variable.type()) {
    case DataType::Text:
        return variable.valueBytes();
    case DataType::Binary: {
        const std::string_view bytes = variable.valueBytes().substr(0, cut + 1);
        return bytes.substr(0, bytes.find('\0'));
    }
    default:
        formatted = variable.text();
        return formatted;
    }
}

// Appends how a value shows in a description: its first kDescribeCut characters, then "..."
// when there are that many or more; Text in quotes, Binary (up to its first zero byte) in
// brackets. Every run line with variables describes every value.
void appendDescribedValue(std::string& line, const VARIABLE& variable) {
    std::string formatted;
    const std::string_view value = textFormUpTo(variable, kDescribeCut, formatted);
    const char open = variable.type() == DataType::Text ? '"' : '[';
    const char close = variable.type() == DataType::Text ? '"' : ']';
    const bool marked = variable.type() == DataType::Text || variable.type() == DataType::Binary;
    if (marked) {
        line += open;
    }
    line.append(value.substr(0, kDescribeCut));
    if (value.size() >= kDescribeCut) {
        line += "...";
    }
    if (marked) {
        line += close;
    }
}

// The text form as a row of the variable list shows it: its first kMaxRowValue characters, then
// "..." when there are more. Nobody reads a whole document in a list, and a terminal or a list
// view would take long to show one.
std::string rowValue(const VARIABLE& variable) {
    std::string formatted;
    const std::string_view value = textFormUpTo(variable, kMaxRowValue, formatted);
    std::string shown(value.substr(0, kMaxRowValue));
    if (value.size() > kMaxRowValue) {
        shown += "...";
    }
    return shown;
}

} // namespace

ResultName::ResultName(std::string_view qualifier, std::string_view name) {
    if (!xmlIsBlank(qualifier)) {
        append(qualifier).append(".");
    }
    append(name);
}

ResultName& ResultName::append(std::string_view text) {
    const std::size_t taken = std::min(text.size(), m_chars.size() - m_size);
    std::copy_n(text.data(), taken, m_chars.data() + m_size);
    m_size += taken;
    return *this;
}

std::string resultName(std::string_view qualifier, std::string_view name) {
    return std::string(ResultName(qualifier, name).view());
}

const VARLIST& VARLIST::storeFor(std::string_view name) const {
    if (m_globals != nullptr) {
        if (const VARLIST* global = std::as_const(*m_globals).storeFor(name)) {
            return *global;
        }
    }
    return *this;
}

VARLIST& VARLIST::storeFor(std::string_view name) {
    return const_cast<VARLIST&>(std::as_const(*this).storeFor(name));
}

std::size_t VARLIST::position(std::string_view name) const {
    if (!m_index.empty()) {
        return m_index.find(m_variables, name, nameHash(name));
    }
    const auto it = std::find_if(m_variables.begin(), m_variables.end(),
                                 [name](const VARIABLE& v) { return namesEqual(v.name(), name); });
    return it == m_variables.end() ? VariableIndex::kMissing
                                   : static_cast<std::size_t>(it - m_variables.begin());
}

void VARLIST::indexLast() {
    if (!m_index.empty()) {
        m_index.add(m_variables, m_variables.size() - 1);
    } else if (m_variables.size() >= kIndexedFrom) {
        m_index.rebuild(m_variables);
    }
}

const VARIABLE* VARLIST::find(std::string_view name) const {
    return const_cast<VARLIST*>(this)->find(name);
}

VARIABLE* VARLIST::find(std::string_view name) {
    VARLIST& store = storeFor(name);
    const std::size_t at = store.position(name);
    return at == VariableIndex::kMissing ? nullptr : &store.m_variables[at];
}

const VARIABLE& VARLIST::current(const VARIABLE& variable, VARIABLE& scratch) const {
    if (variable.systemCode() == 0 || m_globals == nullptr) {
        return variable;
    }
    scratch = variable;
    scratch.recompute(m_globals->clock().localNow());
    return scratch;
}

std::optional<VARIABLE> VARLIST::read(std::string_view name) const {
    const VARIABLE* variable = find(name);
    if (variable == nullptr) {
        return std::nullopt;
    }
    VARIABLE scratch;
    return current(*variable, scratch);
}

VARIABLE& VARLIST::writable(std::string_view name) {
    VARLIST& store = storeFor(name);
    const std::size_t at = store.position(name);
    if (at == VariableIndex::kMissing) {
        m_variables.emplace_back(std::string(name));
        indexLast();
        return m_variables.back();
    }
    return madeWritable(store, store.m_variables[at]);
}

VARIABLE& VARLIST::madeWritable(VARLIST& store, VARIABLE& variable) const {
    // The system store's own variables keep computing, as nothing else could ever restore them.
    const bool inSystemStore = m_globals != nullptr && &store == &m_globals->sys();
    if (!inSystemStore) {
        variable.setSystemCode(0);
    }
    return variable;
}

VARIABLE& VARLIST::writable(VariableSlot& slot) {
    const std::size_t at = slot.m_position;
    // Without repeated names, the variable at the slot's place is the one a lookup would find
    // if it has the name, unless the name belongs to a global store.
    if (at < m_variables.size() && !m_mayRepeatNames && (!slot.m_global || m_globals == nullptr) &&
        namesEqual(m_variables[at].name(), slot.m_name)) {
        return madeWritable(*this, m_variables[at]);
    }
    VARIABLE& variable = writable(slot.m_name);
    slot.m_position =
        &storeFor(slot.m_name) == this ? position(slot.m_name) : VariableIndex::kMissing;
    return variable;
}

void VARLIST::setText(std::string_view name, std::string_view text) {
    writable(name).setText(text);
}

void VARLIST::setBytes(std::string_view name, std::string_view bytes) {
    writable(name).setBytes(bytes);
}

void VARLIST::setInteger(std::string_view name, std::int32_t value) {
    writable(name).setInteger(value);
}

void VARLIST::setDouble(std::string_view name, double value) {
    writable(name).setDouble(value);
}

void VARLIST::setText(VariableSlot& slot, std::string_view text) {
    writable(slot).setText(text);
}

void VARLIST::setInteger(VariableSlot& slot, std::int32_t value) {
    writable(slot).setInteger(value);
}

void VARLIST::setTextOfResult(std::string_view qualifier, std::string_view name,
                              std::string_view text) {
    setText(ResultName(qualifier, name).view(), text);
}

void VARLIST::setBytesOfResult(std::string_view qualifier, std::string_view name,
                               std::string_view bytes) {
    setBytes(ResultName(qualifier, name).view(), bytes);
}

void VARLIST::setIntegerOfResult(std::string_view qualifier, std::string_view name,
                                 std::int32_t value) {
    setInteger(ResultName(qualifier, name).view(), value);
}

void VARLIST::setDoubleOfResult(std::string_view qualifier, std::string_view name, double value) {
    setDouble(ResultName(qualifier, name).view(), value);
}

void VARLIST::setExpandedTextOfResult(std::string_view qualifier, std::string_view name,
                                      std::string_view text) {
    setTextOfResult(qualifier, name, expand(text, kMaxExpandedResult));
}

void VARLIST::copyVariable(std::string_view target, std::string_view source) {
    // Read the source before writing: appending the target may move it.
    std::optional<VARIABLE> value = read(source);
    VARIABLE& variable = writable(target);
    if (value) {
        variable.assignValue(*value);
    } else {
        variable.setText({});
    }
}

void VARLIST::remove(std::string_view name) {
    VARLIST& store = storeFor(name);
    const std::size_t at = store.position(name);
    if (at == VariableIndex::kMissing) {
        return;
    }
    store.m_variables.erase(store.m_variables.begin() + static_cast<std::ptrdiff_t>(at));
    // Every position behind the removed one moved; a later variable of the same name, if any,
    // is now the one found.
    if (store.m_variables.size() < kIndexedFrom) {
        store.m_index.clear();
    } else if (!store.m_index.empty()) {
        store.m_index.rebuild(store.m_variables);
    }
}

void VARLIST::removeResult(std::string_view qualifier, std::string_view name) {
    remove(ResultName(qualifier, name).view());
}

void VARLIST::append(VARIABLE variable) {
    m_variables.push_back(std::move(variable));
    m_mayRepeatNames = true;
    indexLast();
}

DataType VARLIST::typeOf(std::string_view name) const {
    return withCurrent(name, DataType::None, [](const VARIABLE& v) { return v.type(); });
}

std::size_t VARLIST::textLength(std::string_view name) const {
    return withCurrent(name, std::size_t{0}, [](const VARIABLE& v) { return v.textLength(); });
}

std::optional<std::string> VARLIST::textOf(std::string_view name) const {
    return withCurrent(name, std::optional<std::string>(),
                       [](const VARIABLE& v) { return std::optional<std::string>(v.text()); });
}

std::string VARLIST::bytesOf(std::string_view name) const {
    return withCurrent(name, std::string(), [](const VARIABLE& v) { return v.bytes(); });
}

std::int32_t VARLIST::numberOf(std::string_view name) const {
    return withCurrent(name, std::int32_t{0}, [](const VARIABLE& v) { return v.number(); });
}

double VARLIST::realOf(std::string_view name) const {
    return withCurrent(name, 0.0, [](const VARIABLE& v) { return v.real(); });
}

void VARLIST::copyFrom(const VARLIST& other) {
    if (this == &other) {
        return;
    }
    m_variables = other.m_variables;
    m_index = other.m_index;
    m_returnCode = other.m_returnCode;
    m_mayRepeatNames = other.m_mayRepeatNames;
}

std::string VARLIST::returnCodeText(const Catalogue& catalogue) const {
    return ravelin::returnCodeText(m_returnCode, catalogue);
}

std::string VARLIST::expand(std::string_view text, std::size_t maxLength) const {
    return expandText(text, *this, maxLength).text;
}

std::shared_ptr<const std::string> VARLIST::expandShared(std::string_view text,
                                                         std::size_t maxLength) const {
    if (const auto reference = findReference(text);
        reference && reference->begin == 0 && reference->end == text.size()) {
        const VARIABLE* variable = find(reference->name);
        if (variable != nullptr && variable->systemCode() == 0 &&
            variable->type() == DataType::Text) {
            const std::shared_ptr<const std::string>& value = variable->sharedValue();
            if (value && value->size() <= maxLength && value->find('{') == std::string::npos) {
                return value;
            }
        }
    }
    return std::make_shared<const std::string>(expand(text, maxLength));
}

Expansion VARLIST::expandToBytes(std::string_view text, std::size_t maxLength) const {
    return expandBytes(text, *this, maxLength);
}

std::string VARLIST::describe(std::size_t maxChars) const {
    std::string line;
    line.reserve(std::min<std::size_t>(maxChars, 64 * m_variables.size()));
    for (const VARIABLE& stored : m_variables) {
        if (!line.empty()) {
            line += ", ";
        }
        line.append(std::string_view(stored.name()).substr(0, kMaxDescribedName));
        line += '=';
        // Only system variables compute their value; the others are described as they stand.
        if (stored.systemCode() == 0) {
            appendDescribedValue(line, stored);
        } else {
            VARIABLE scratch;
            appendDescribedValue(line, current(stored, scratch));
        }
        if (line.size() > maxChars) {
            line.resize(maxChars);
            break;
        }
    }
    return line;
}

std::vector<VariableRow> VARLIST::rows(const Catalogue& catalogue) const {
    std::vector<VariableRow> rows;
    rows.reserve(m_variables.size());
    for (const VARIABLE& stored : m_variables) {
        VARIABLE scratch;
        const VARIABLE& variable = current(stored, scratch);
        rows.push_back(
            {variable.name(), rowValue(variable), dataTypeName(variable.type(), catalogue)});
    }
    return rows;
}

std::string returnCodeText(int returnCode, const Catalogue& catalogue) {
    const std::string_view key = returnCodeKey(returnCode);
    return key.empty() ? std::string() : catalogue.text("RETURNCODES", key);
}

std::string dataTypeName(DataType type, const Catalogue& catalogue) {
    const std::string_view key = dataTypeKey(type);
    return key.empty() ? std::string() : catalogue.text("DATATYPES", key);
}

} // namespace ravelin
