/*
 * Checks the shipped string tables in the resources folder. Every number the code looks up, such
 * as kind names, condition modes, comparison operators and timer day texts, must be in both the
 * German and the English table, and the German text must equal the wording the code keeps as data.
 * Kind names must follow the chosen language and fall back to that German data. Information rows
 * built through a Catalogue must take their readable texts from the English tables, and show bare
 * numbers when no tables are loaded.
 */
#include "core/catalogue.h"
#include "core/comparison_operators.h"
#include "core/resource_strings.h"
#include "core/taskpool.h"
#include "objects/events/event_timer.h"
#include "objects/events/timer_info.h"
#include "objects/flow/flowctl_condition.h"
#include "objects/kind_registry.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// RAVELIN_SOURCE_DIR is a build-time macro, so the test reads the tables from the source tree.
const std::filesystem::path kShipped =
    std::filesystem::path(RAVELIN_SOURCE_DIR) / "resources" / "strings";

// The numbers the code looks up directly (the timer's day texts), beside those its tables carry.
std::vector<int> timerStringIds() {
    // 3115 and 3197 are added one by one, followed by the ranges 3100–3106 and 3166–3196. The
    // second range holds 31 numbers, from "1." up to "31." as checked below.
    std::vector<int> ids{3115, 3197};
    for (int id = 3100; id <= 3106; ++id) {
        ids.push_back(id);
    }
    for (int id = 3166; id <= 3196; ++id) {
        ids.push_back(id);
    }
    return ids;
}

class ShippedStrings : public ::testing::Test {
protected:
    // Both tables are loaded again for each test from the same shipped folder.
    const ResourceStrings german = ResourceStrings::load(kShipped, kLanguageGerman);
    const ResourceStrings english = ResourceStrings::load(kShipped, kLanguageEnglish);

    // The German table must repeat the wording the code keeps as data, byte for byte.
    void expectInBothTables(int id, std::string_view germanData = {}) const {
        EXPECT_TRUE(german.hasOwn(id)) << id;
        EXPECT_TRUE(english.hasOwn(id)) << id;
        // An empty germanData skips the text check. The timer numbers use this, because the code
        // keeps no wording for them.
        if (!germanData.empty()) {
            EXPECT_EQ(german.text(id), germanData) << id;
        }
    }
};

TEST_F(ShippedStrings, HoldEveryNumberTheCodeUses) {
    for (const KindInfo& kind : standardKinds().rows()) {
        expectInBothTables(kind.nameStringId, kind.defaultName);
    }
    for (const ConditionModeInfo& mode : conditionModes()) {
        expectInBothTables(mode.stringId, mode.dialogText);
    }
    for (const ComparisonOperator& op : comparisonOperators()) {
        expectInBothTables(op.stringId, op.dialogText);
    }
    for (int id : timerStringIds()) {
        expectInBothTables(id);
    }
    EXPECT_EQ(german.text(3100), "Montag");
    EXPECT_EQ(german.text(3115), "letzten");
    EXPECT_EQ(german.text(3166), "1.");
    EXPECT_EQ(german.text(3196), "31.");
    EXPECT_EQ(german.text(3197), "Ultimo");
}

TEST_F(ShippedStrings, KindNamesFollowTheLanguageAndFallBackToTheirGermanData) {
    const KindInfo* immediate = standardKinds().findByTag("IMMEDIATE");
    ASSERT_NE(immediate, nullptr);
    EXPECT_EQ(kindName(*immediate, english), "Immediate start");
    EXPECT_EQ(kindName(*immediate, german), "Einmaliger Start");
    // With empty tables the kind's name falls back to its German defaultName.
    EXPECT_EQ(kindName(*immediate, ResourceStrings{}), "Einmaliger Start");
}

// The same objects described in English: every text people read comes from the English tables.
TEST_F(ShippedStrings, InformationRowsSpeakTheCatalogueLanguage) {
    // The catalogue text defines the English wording that the rows below join together. The \d32
    // escapes give the spaces around "and on the" that appear in the expected text.
    Catalogue texts = Catalogue::fromText("[INFO]\n"
                                          "ObjClassEvent=Event\n"
                                          "ObjClassCtlFlow=Flow control\n"
                                          "TimerDaymodeMonthly=monthly on\n"
                                          "AndAt=\\d32and on the\\d32\n"
                                          "OpAnd=and\n"
                                          "[INFOPROMPT]\n"
                                          "TimerDay=Days\n"
                                          "ConditionMode=Condition\n");
    texts.setResourceStrings(english);
    // A task pool built on the standard kinds creates the condition object by its kind code and
    // appends it. The cast then gives access to its settings.
    TASKPOOL job(standardKinds());

    auto& condition =
        dynamic_cast<FLOWCTL_CONDITION&>(job.appendObject(job.createObject(KindCode::Condition)));
    ConditionSettings settings;
    settings.mode = condition_mode::kTimeout;
    condition.setSettings(settings);
    EXPECT_EQ(condition.FillInfoList(texts),
              (std::vector<InfoRow>{{"Flow control", "Condition"},
                                    {"Condition", "if the previous task timed out"}}));

    TimerSettings timer;
    timer.dayMode = kDayMonthlyWeekdays;
    // The mask 1 | 4 with index 2 reads "2nd Monday and Wednesday". Mask 16 with the last index
    // reads "last Friday".
    timer.monthlyWeekdays = {{{1 | 4, 2}, {16, kLastWeekdayIndex}}};
    EXPECT_EQ(timerInfoRows(timer, texts)[0].value,
              "monthly on 2nd Monday and Wednesday and on the last Friday");
    timer.dayMode = kDayMonthlyDays;
    timer.monthlyDays = {3, kUltimoDay};
    EXPECT_EQ(timerInfoRows(timer, texts)[0].value, "monthly on 3rd and on the last day");

    // Without tables the numbers show, so a missing file is seen rather than hidden.
    texts.setResourceStrings(ResourceStrings{});
    timer.monthlyDays = {3};
    // With no tables, day 3 shows the number it looks up: 3166 is the 1st, so the 3rd is 3166 + 2
    // = 3168.
    EXPECT_EQ(timerInfoRows(timer, texts)[0].value, "monthly on 3168");
}

} // namespace
} // namespace ravelin
