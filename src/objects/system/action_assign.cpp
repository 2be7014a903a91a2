/*
 * Implements the assign action. Its properties map to AssignSettings through a name-sorted table,
 * using a keyword table for the mode. Start writes one variable into the token's store, while
 * ResultVariables and FillInfoList describe that target.
 */
#include "objects/system/action_assign.h"

#include "core/comparison.h"
#include "core/varlist.h"

namespace ravelin {

namespace {

using namespace assign_mode;
using S = AssignSettings;
using enum ACTION_ASSIGN::PropertyId;
using enum PropertyStorage;

constexpr KeywordCode kModes[] = {
    {"integer", kInteger},
    {"string", kString},
    {"variable", kVariable},
    {"formula", kFormula},
};

constexpr auto kAssignTable = settingsTable<S>({
    {"Mode", kPropMode, Attribute, codec::keyword<&S::mode>(kModes)},
    {"Value", kPropValue, ChildElement, codec::text<&S::value>()},
    {"Variable", kPropVariable, ChildElement, codec::text<&S::variable>()},
});
// Checked at compile time, so a new property must be placed in name order: Mode, Value, Variable.
static_assert(isSortedByName(kAssignTable));

// The info-list key that names how the value is read; an unknown mode gives an empty key.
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

PropertyTable ACTION_ASSIGN::ownProperties() const {
    return kAssignTable;
}

void ACTION_ASSIGN::Start(VARLIST& variables) {
    // The base Start runs first, before any of the early returns below.
    WithSettings::Start(variables);
    const std::string& target = settings().variable;
    if (isBlankText(target)) {
        return;
    }
    const std::string value = variables.expand(settings().value);
    // Checked before clearing, so an empty value never wipes the store.
    if (value.empty()) {
        return;
    }
    // clearVars empties the whole store, not only the target, before the one variable is set.
    if (clearVars()) {
        variables.clear();
    }
    switch (settings().mode) {
    case kInteger:
        variables.setInteger(target, parseDecimal(value));
        break;
    case kString:
        variables.setText(target, value);
        break;
    // Here value names the variable whose content is copied into the target.
    case kVariable:
        variables.copyVariable(target, value);
        break;
    // Formula and any unknown mode store the empty text and still set Ok.
    default:
        variables.setText(target, "");
        break;
    }
    variables.setReturnCode(returncode::kOk);
}

std::string ACTION_ASSIGN::ResultVariables() const {
    std::string declarations;
    if (isBlankText(settings().variable)) {
        return declarations;
    }
    // Modes other than integer, string and variable declare nothing.
    if (settings().mode == kInteger) {
        declareResultVariable(declarations, settings().variable, DataType::Integer);
    } else if (settings().mode == kString || settings().mode == kVariable) {
        declareResultVariable(declarations, settings().variable, DataType::Text);
    }
    return declarations;
}

std::vector<InfoRow> ACTION_ASSIGN::FillInfoList(const Catalogue& catalogue) const {
    // The variable row appears only when its name is not blank, while the value row always
    // appears.
    return infoList(catalogue)
        .textUnlessBlank("AssignVariable", settings().variable)
        .info("AssignValue", valueInfoKey(settings().mode), {settings().value});
}

} // namespace ravelin
