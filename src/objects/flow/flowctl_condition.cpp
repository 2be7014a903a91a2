/*
 * Implements the condition flow object. The settings table maps its XML attribute and child
 * elements into ConditionSettings, while the comparison list is read and written separately as
 * records of the VAR-COMPARE element. At run time ChosenPlug evaluates the chosen mode against the
 * run's variables and returns the id of the true or false output plug. A mode tests the previous
 * task's return code, evaluates the comparison list, or asks whether a named path exists. The
 * constructor and ReadXml set CreateVars and ClearVars to "0".
 */
#include "objects/flow/flowctl_condition.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/condition_list.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ravelin {

namespace {

using namespace condition_mode;
using S = ConditionSettings;
using enum FLOWCTL_CONDITION::PropertyId;
using enum PropertyStorage;

// Both lookups scan linearly, by keyword without regard to case or by mode number. modeDescription
// hands the number and the text to the catalogue's resource strings.
constexpr ConditionModeInfo kModes[] = {
    {"direxist", kDirExist, 3216, "wenn das angegebene Verzeichnis existiert"},
    {"error", kError, 3211, "wenn in der vorigen Aufgabe ein Fehler auftrat"},
    {"fileexist", kFileExist, 3215, "wenn die angegebene Datei existiert"},
    {"outofdata", kOutOfData, 3220, "wenn die vorige Aufgabe keine Daten geliefert hat"},
    {"success", kSuccess, 3210, "wenn die vorige Aufgabe fehlerfrei war"},
    {"timeout", kTimeout, 3212,
     "wenn in der vorigen Aufgabe das Zeitlimit \xFC"
     "berschritten wurde"},
    {"varcompare", kVarCompare, 3214,
     "wenn die Ergebnisvariablen der vorigen Aufgabe den folgenden Bedingungen gen\xFCgen"},
};

// Entries must stay in name order, which the static_assert below checks at compile time. Mode is
// stored as a keyword attribute and converted through the two keyword functions.
constexpr auto kConditionTable = settingsTable<S>({
    {"ExistDir", kPropExistDir, ChildElement, codec::text<&S::directory>()},
    {"ExistFile", kPropExistFile, ChildElement, codec::text<&S::file>()},
    {"Mode", kPropMode, Attribute,
     codec::custom<conditionModeKeyword, conditionModeFromKeyword, &S::mode>()},
    {"PromptFalse", kPropPromptFalse, ChildElement, codec::text<&S::promptFalse>()},
    {"PromptTrue", kPropPromptTrue, ChildElement, codec::text<&S::promptTrue>()},
});
static_assert(isSortedByName(kConditionTable));

// Each ITEM's four fields are joined with tabs and the items with line feeds; kListBuffer is the
// size limit handed to JoinRecordChildren.
constexpr std::string_view kListElement = "VAR-COMPARE";
constexpr std::string_view kListItem = "ITEM";
constexpr std::string_view kListFields = "Var\tOp\tValue\tType";
constexpr std::size_t kListBuffer = 50000;

const ConditionModeInfo* findMode(int mode) {
    const auto* found = std::find_if(std::begin(kModes), std::end(kModes),
                                     [&](const auto& entry) { return entry.mode == mode; });
    return found == std::end(kModes) ? nullptr : found;
}

// Without variables, every return-code mode evaluates false.
bool returnCodeIs(const VARLIST* variables, int code) {
    return variables != nullptr && variables->returnCode() == code;
}

} // namespace

std::span<const ConditionModeInfo> conditionModes() {
    return kModes;
}

int conditionModeFromKeyword(std::string_view keyword) {
    const auto* found = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& entry) {
        return equalsNoCase(entry.keyword, keyword);
    });
    // An unknown keyword yields kNone, which evaluate treats as false.
    return found == std::end(kModes) ? kNone : found->mode;
}

std::string_view conditionModeKeyword(int mode) {
    const ConditionModeInfo* info = findMode(mode);
    return info == nullptr ? std::string_view{} : info->keyword;
}

FLOWCTL_CONDITION::FLOWCTL_CONDITION(TASKPOOL& job, const KindInfo& kind)
    : WithSettings(job, kind) {
    // A condition only looks at the store: what comes in goes on unchanged.
    OBJECT::SetProperty(kPropCreateVars, "0");
}

PropertyTable FLOWCTL_CONDITION::ownProperties() const {
    return kConditionTable;
}

void FLOWCTL_CONDITION::ReadXml(const XmlCtlElement& element) {
    // ClearVars is set after the base reading, so a value stored in the job file is always
    // overridden.
    WithSettings::ReadXml(element);
    // Emptying the store would throw away the very results the next object is to get.
    OBJECT::SetProperty(kPropClearVars, "0");
    const XmlCtlElement* list = element.FindChild(kListElement);
    // A missing VAR-COMPARE element leaves an empty comparison list.
    settingsBeingRead().comparisons =
        list == nullptr ? std::string{}
                        : list->JoinRecordChildren(kListBuffer, '\t', '\n', kListItem, kListFields);
}

void FLOWCTL_CONDITION::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    // The element is written even when the list is empty.
    element.AddChild(kListElement)
        .AddRecordChildren(settings().comparisons, '\t', '\n', kListItem, kListFields);
}

int FLOWCTL_CONDITION::ChosenPlug() {
    // runVariables may return null; evaluate and log are given that null.
    const VARLIST* variables = runVariables();
    const bool holds = evaluate(variables);
    log(4, holds ? "CondTrue" : "CondFalse", variables);
    return outputPlugWithVal(holds ? kPlugTrue : kPlugFalse);
}

bool FLOWCTL_CONDITION::evaluate(const VARLIST* variables) {
    switch (settings().mode) {
    case kSuccess:
        return returnCodeIs(variables, returncode::kOk);
    case kError:
        return returnCodeIs(variables, returncode::kError);
    case kTimeout:
        return returnCodeIs(variables, returncode::kTimeout);
    case kOutOfData:
        return returnCodeIs(variables, returncode::kOutOfData);
    case kVarCompare: {
        RunContext* run = job().runContext();
        // The regex helper gets the run's user interface on every evaluation, or null when there
        // is no run context.
        m_regex.setUserInterface(run != nullptr ? &run->ui : nullptr);
        const VARLIST empty;
        // Null variables are compared against an empty list rather than skipping the test.
        return evaluateConditionList(settings().comparisons,
                                     variables != nullptr ? *variables : empty, m_regex);
    }
    case kFileExist:
        return pathExists(settings().file);
    case kDirExist:
        return pathExists(settings().directory);
    // kNone and any unknown mode select the false plug.
    default:
        return false;
    }
}

// The path is taken as stored: job files rely on braces in these paths being literal. Either test
// accepts a file or a folder alike, since both ask only whether the name exists.
bool FLOWCTL_CONDITION::pathExists(std::string_view path) {
    // The error_code overload makes a failed check (for example a denied parent folder) answer
    // false instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(pathFromCp1252(path), error);
}

int FLOWCTL_CONDITION::outputPlugWithVal(int val) const {
    // The first output plug carrying that value wins; 0 means none was found.
    for (const auto& plug : plugs()) {
        if (plug->type() == PlugType::Output && plug->val() == val) {
            return plug->id();
        }
    }
    return 0;
}

std::vector<InfoRow> FLOWCTL_CONDITION::FillInfoList(const Catalogue& catalogue) const {
    return infoList(catalogue).text("ConditionMode", modeDescription(catalogue));
}

std::string FLOWCTL_CONDITION::modeDescription(const Catalogue& catalogue) const {
    const auto pathText = [&](std::string_view key, const std::string& path) {
        // A blank path is described by the NoEntry text instead of a sentence with an empty path.
        return isBlankText(path) ? catalogue.text("INFO", "NoEntry")
                                 : catalogue.text("INFO", key, {path});
    };
    switch (settings().mode) {
    case kVarCompare:
        return describeConditionList(settings().comparisons, catalogue);
    case kFileExist:
        return pathText("ConditionFileExists", settings().file);
    case kDirExist:
        return pathText("ConditionDirExists", settings().directory);
    // The return-code modes have no parameters to show, so their description is the mode's
    // resource text alone.
    default: {
        const ConditionModeInfo* info = findMode(settings().mode);
        return info == nullptr ? std::string{}
                               : catalogue.resourceStrings().text(info->stringId, info->dialogText);
    }
    }
}

void FLOWCTL_CONDITION::CreatePlugs() {
    // The input and both outputs sit at half the object's height: input on the west, true on the
    // east, false on the south.
    const int pos = rect().height() / 2;
    addPlug(PlugType::Input, kSideWest, pos, kPlugPlain);
    addPlug(PlugType::Output, kSideEast, pos, kPlugTrue);
    addPlug(PlugType::Output, kSideSouth, pos, kPlugFalse);
}

} // namespace ravelin
