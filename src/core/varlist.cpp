#include "core/varlist.h"

#include "core/catalogue.h"
#include "core/expansion.h"
#include "core/global_variables.h"
#include "xml/xml_document.h"

#include <algorithm>

namespace ravelin {

namespace {

constexpr std::size_t kMaxResultName = 199;
constexpr std::size_t kMaxDescribedName = 199;
constexpr std::size_t kMaxDescribedValue = 199;
constexpr std::size_t kDescribeCut = 100;

std::string cut(std::string text, std::size_t maxChars) {
    if (text.size() > maxChars) {
        text.resize(maxChars);
    }
    return text;
}

std::string describedValue(const VARIABLE& variable) {
    std::string value = cut(variable.text(), kMaxDescribedValue);
    if (value.size() >= kDescribeCut) {
        value.resize(kDescribeCut);
        value += "...";
    }
    switch (variable.type()) {
    case DataType::Text:
        return '"' + value + '"';
    case DataType::Binary:
        return '[' + value + ']';
    default:
        return value;
    }
}

} // namespace

std::string resultName(std::string_view qualifier, std::string_view name) {
    if (xmlIsBlank(qualifier)) {
        return cut(std::string(name), kMaxResultName);
    }
    std::string joined;
    joined.reserve(qualifier.size() + 1 + name.size());
    joined.append(qualifier).append(".").append(name);
    return cut(std::move(joined), kMaxResultName);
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

std::vector<VARIABLE>::iterator VARLIST::position(std::string_view name) {
    return std::find_if(m_variables.begin(), m_variables.end(),
                        [name](const VARIABLE& v) { return namesEqual(v.name(), name); });
}

const VARIABLE* VARLIST::find(std::string_view name) const {
    return const_cast<VARLIST*>(this)->find(name);
}

VARIABLE* VARLIST::find(std::string_view name) {
    VARLIST& store = storeFor(name);
    const auto it = store.position(name);
    return it == store.m_variables.end() ? nullptr : &*it;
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
    VARIABLE* variable = find(name);
    if (variable == nullptr) {
        m_variables.emplace_back(std::string(name));
        return m_variables.back();
    }
    // A value written to a copy of a computed variable replaces the computation; the system
    // store's own variables keep computing, as nothing else could ever restore them.
    const bool inSystemStore = m_globals != nullptr && &storeFor(name) == &m_globals->sys();
    if (!inSystemStore) {
        variable->setSystemCode(0);
    }
    return *variable;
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

void VARLIST::setTextOfResult(std::string_view qualifier, std::string_view name,
                              std::string_view text) {
    setText(resultName(qualifier, name), text);
}

void VARLIST::setBytesOfResult(std::string_view qualifier, std::string_view name,
                               std::string_view bytes) {
    setBytes(resultName(qualifier, name), bytes);
}

void VARLIST::setIntegerOfResult(std::string_view qualifier, std::string_view name,
                                 std::int32_t value) {
    setInteger(resultName(qualifier, name), value);
}

void VARLIST::setDoubleOfResult(std::string_view qualifier, std::string_view name, double value) {
    setDouble(resultName(qualifier, name), value);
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
    const auto it = store.position(name);
    if (it != store.m_variables.end()) {
        store.m_variables.erase(it);
    }
}

void VARLIST::removeResult(std::string_view qualifier, std::string_view name) {
    remove(resultName(qualifier, name));
}

void VARLIST::append(VARIABLE variable) {
    m_variables.push_back(std::move(variable));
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
    m_returnCode = other.m_returnCode;
}

std::string VARLIST::returnCodeText(const Catalogue& catalogue) const {
    return ravelin::returnCodeText(m_returnCode, catalogue);
}

std::string VARLIST::expand(std::string_view text, std::size_t maxLength) const {
    return expandText(text, *this, maxLength).text;
}

Expansion VARLIST::expandToBytes(std::string_view text, std::size_t maxLength) const {
    return expandBytes(text, *this, maxLength);
}

std::string VARLIST::describe(std::size_t maxChars) const {
    std::string line;
    for (const VARIABLE& stored : m_variables) {
        VARIABLE scratch;
        const VARIABLE& variable = current(stored, scratch);
        if (!line.empty()) {
            line += ", ";
        }
        line += cut(variable.name(), kMaxDescribedName);
        line += '=';
        line += describedValue(variable);
        if (line.size() > maxChars) {
            break;
        }
    }
    return cut(std::move(line), maxChars);
}

std::vector<VariableRow> VARLIST::rows(const Catalogue& catalogue) const {
    std::vector<VariableRow> rows;
    rows.reserve(m_variables.size());
    for (const VARIABLE& stored : m_variables) {
        VARIABLE scratch;
        const VARIABLE& variable = current(stored, scratch);
        rows.push_back(
            {variable.name(), variable.text(), dataTypeName(variable.type(), catalogue)});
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
