#include "objects/system/action_assign.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/varlist.h"
#include "objects/object_text.h"

namespace ravelin {

namespace {

using namespace assign_mode;

constexpr KeywordCode kModes[] = {
    {"integer", kInteger},
    {"string", kString},
    {"variable", kVariable},
    {"formula", kFormula},
};

constexpr PropertyEntry kAssignTable[] = {
    {"Mode", ACTION_ASSIGN::kPropMode, PropertyStorage::Attribute},
    {"Value", ACTION_ASSIGN::kPropValue, PropertyStorage::ChildElement},
    {"Variable", ACTION_ASSIGN::kPropVariable, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kAssignTable));

std::string_view valueInfoKey(int mode) {
    switch (mode) {
    case kInteger:
        return "AssignInteger";
    case kString:
        return "AssignString";
    case kVariable:
        return "AssignVariable";
    case kFormula:
        return "AssignFormula";
    default:
        return {};
    }
}

} // namespace

void ACTION_ASSIGN::setSettings(AssignSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_ASSIGN::ownProperties() const {
    return kAssignTable;
}

std::optional<std::string> ACTION_ASSIGN::GetProperty(int id) const {
    switch (id) {
    case kPropMode:
        return std::string(keywordOfCode(kModes, m_settings.mode));
    case kPropValue:
        return m_settings.value;
    case kPropVariable:
        return m_settings.variable;
    default:
        return ACTION::GetProperty(id);
    }
}

int ACTION_ASSIGN::SetProperty(int id, std::string_view value) {
    switch (id) {
    case kPropMode:
        m_settings.mode = codeOfKeyword(kModes, value);
        return 0;
    case kPropValue:
        m_settings.value = value;
        return 0;
    case kPropVariable:
        m_settings.variable = value;
        return 0;
    default:
        return ACTION::SetProperty(id, value);
    }
}

void ACTION_ASSIGN::Start(VARLIST& variables) {
    ACTION::Start(variables);
    const std::string& target = m_settings.variable;
    if (isBlankText(target)) {
        return;
    }
    const std::string value = variables.expand(m_settings.value);
    if (value.empty()) {
        return;
    }
    if (clearVars()) {
        variables.clear();
    }
    switch (m_settings.mode) {
    case kInteger:
        variables.setInteger(target, parseDecimal(value));
        break;
    case kString:
        variables.setText(target, value);
        break;
    case kVariable:
        variables.copyVariable(target, value);
        break;
    default:
        variables.setText(target, "");
        break;
    }
    variables.setReturnCode(returncode::kOk);
}

std::string ACTION_ASSIGN::ResultVariables() const {
    std::string declarations;
    if (isBlankText(m_settings.variable)) {
        return declarations;
    }
    if (m_settings.mode == kInteger) {
        declareResultVariable(declarations, m_settings.variable, DataType::Integer);
    } else if (m_settings.mode == kString || m_settings.mode == kVariable) {
        declareResultVariable(declarations, m_settings.variable, DataType::Text);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_ASSIGN::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = ACTION::FillInfoList(catalogue);
    if (!isBlankText(m_settings.variable)) {
        rows.push_back({catalogue.text("INFOPROMPT", "AssignVariable"), m_settings.variable});
    }
    rows.push_back({catalogue.text("INFOPROMPT", "AssignValue"),
                    catalogue.text("INFO", valueInfoKey(m_settings.mode), {m_settings.value})});
    return rows;
}

} // namespace ravelin
