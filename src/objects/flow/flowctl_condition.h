#pragma once

// Chooses between its true and its false plug by what the preceding object left in the token's
// store (its return code or result variables) or by whether a file or folder exists.

#include "core/object_families.h"
#include "core/regex_matcher.h"
#include "core/with_settings.h"

#include <span>
#include <string>
#include <string_view>

namespace ravelin {

// What a condition tests; stored as a keyword. 0 (no keyword) is never true.
namespace condition_mode {
inline constexpr int kNone = 0;
inline constexpr int kSuccess = 1;    // the return code is Ok
inline constexpr int kError = 2;      // ... Error
inline constexpr int kTimeout = 3;    // ... Timeout
inline constexpr int kVarCompare = 4; // the comparison list holds
inline constexpr int kFileExist = 5;  // the file path names something that exists
inline constexpr int kDirExist = 6;   // the folder path names something that exists
inline constexpr int kOutOfData = 7;  // the return code is OutOfData
} // namespace condition_mode

struct ConditionModeInfo {
    std::string_view keyword; // stored form, read without regard to letter case
    int mode = condition_mode::kNone;
    int stringId = 0;            // resource string of the dialog's entry
    std::string_view dialogText; // its German text (Windows-1252), for want of a string table
};

// The modes sorted by keyword. Static data.
std::span<const ConditionModeInfo> conditionModes();
// The mode of a keyword in any letter case; kNone for an unknown one.
int conditionModeFromKeyword(std::string_view keyword);
// The keyword of a mode; empty for a mode without one.
std::string_view conditionModeKeyword(int mode);

struct ConditionSettings {
    int mode = condition_mode::kSuccess;
    std::string promptTrue; // two free texts of the dialog, kept but never evaluated
    std::string promptFalse;
    std::string file;        // may hold variable references
    std::string directory;   // may hold variable references
    std::string comparisons; // see condition_list.h
    friend bool operator==(const ConditionSettings&, const ConditionSettings&) = default;
};

class FLOWCTL_CONDITION final : public WithSettings<FLOWCTL, ConditionSettings> {
public:
    enum PropertyId {
        kPropMode = 2000,
        kPropExistDir = 2001,
        kPropExistFile = 2002,
        kPropPromptTrue = 2003,
        kPropPromptFalse = 2004,
    };

    // Writes neither variables nor clears the store unless told to.
    FLOWCTL_CONDITION(TASKPOOL& job, const KindInfo& kind);

    PropertyTable ownProperties() const override;
    // Also reads the comparison list from "VAR-COMPARE"; ClearVars is always off afterwards.
    void ReadXml(const XmlCtlElement& element) override;
    // Also writes the comparison list as "VAR-COMPARE", even when it is empty.
    void WriteXml(XmlCtlElement& element) const override;

    // Evaluates the mode on the store Start remembered and writes "CondTrue" or "CondFalse" (level
    // 4). Returns the Id of the first output plug with Val 1 (true) or 0 (false), or 0 (follow
    // every plug) when that plug is gone.
    int ChosenPlug() override;
    // Whether the mode holds on variables (null: an empty store). Bad regular expressions are
    // told to the run's user interface and make their line false.
    bool evaluate(const VARLIST* variables);

    // The family row, then "ConditionMode" with the test in words.
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
    // Input on the left, true output on the right, false output at the bottom.
    void CreatePlugs() override;

private:
    static bool pathExists(std::string_view path);
    std::string modeDescription(const Catalogue& catalogue) const;
    int outputPlugWithVal(int val) const;

    RegexMatcher m_regex;
};

} // namespace ravelin
