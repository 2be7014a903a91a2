/*
 * Tests for the global variable stores that a GlobalVariables object builds from a clock, a system
 * identity and environment entries. The fixture's store comes from makeStore(), so it reaches the
 * Sys, Par and Env globals by lookup instead of holding copies. Sys values are computed from the
 * clock at every read, so moving the ManualClock between reads changes what a store returns. The
 * tests check the order and format of the Sys values, how copies and writes act on computed and
 * prefixed variables, and how environment entries are filtered and cut down to Env variables.
 */
#include "core/catalogue.h"
#include "core/global_variables.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Builds a DATETIME field by field, with arguments in day, month, year order, so the test cases
// read like calendar dates.
DATETIME at(int day, int month, int year, int hour, int minute, int second) {
    DATETIME now;
    now.day = day;
    now.month = month;
    now.year = year;
    now.hour = hour;
    now.minute = minute;
    now.second = second;
    return now;
}

// The four fields fill, in order, Sys.Computer.Name, Sys.Version, Sys.Service.Name and
// Sys.Service.DisplayName, as the first test's expected list shows.
SystemIdentity identity() {
    return {"HOST1", "0.1.0", "RavelinSvc", "Ravelin Dienst"};
}

class GlobalVariablesTest : public ::testing::Test {
protected:
    // The last second-ish of a year, so the Sys.Tomorrow values cross into the next year:
    // 31.12.2023 gives tomorrow 01.01.2024.
    ManualClock m_clock{at(31, 12, 2023, 23, 59, 7)};
    GlobalVariables m_globals{m_clock, identity(), {"HOME=/home/u", "LANG=de_DE"}};
    // Declared after m_globals so that it is built from the finished globals; members are
    // constructed in declaration order.
    VARLIST m_store = m_globals.makeStore();
};

TEST_F(GlobalVariablesTest, SysStoreListsItsVariablesInOrderWithCurrentValues) {
    // The order here is the order of sys().variables(). Day, month, hour, minute and second are
    // padded to two digits, so second 7 reads "07".
    const std::pair<std::string, std::string> expected[] = {
        {"Sys.Date.Day", "31"},
        {"Sys.Date.Month", "12"},
        {"Sys.Date.Year", "2023"},
        {"Sys.Time.Hour", "23"},
        {"Sys.Time.Minute", "59"},
        {"Sys.Time.Second", "07"},
        {"Sys.Date.YYYYMMDD", "2023-12-31"},
        {"Sys.Date.HHMMSS", "23:59:07"},
        {"Sys.Tomorrow.Day", "01"},
        {"Sys.Tomorrow.Month", "01"},
        {"Sys.Tomorrow.Year", "2024"},
        {"Sys.Computer.Name", "HOST1"},
        {"Sys.Version", "0.1.0"},
        {"Sys.Service.Name", "RavelinSvc"},
        {"Sys.Service.DisplayName", "Ravelin Dienst"},
    };
    const auto& variables = m_globals.sys().variables();
    ASSERT_EQ(variables.size(), std::size(expected));
    for (std::size_t i = 0; i < variables.size(); ++i) {
        EXPECT_EQ(variables[i].name(), expected[i].first);
        EXPECT_EQ(m_store.textOf(expected[i].first), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(m_store.typeOf("Sys.Date.YYYYMMDD"), DataType::Text);
    EXPECT_EQ(m_store.typeOf("Sys.Date.Day"), DataType::Integer);
    // numberOf gives the padded integer variable's numeric value, 12, not its text.
    EXPECT_EQ(m_store.numberOf("Sys.Date.Month"), 12);
    EXPECT_TRUE(m_store.empty()); // found through lookup, not copied
}

TEST_F(GlobalVariablesTest, ComputedValuesFollowTheClockAtEveryRead) {
    // 2024 is a leap year, so tomorrow from 28 February is the 29th and not 1 March.
    m_clock.set(at(28, 2, 2024, 6, 5, 4));
    EXPECT_EQ(m_store.textOf("Sys.Date.Month"), "02");
    EXPECT_EQ(m_store.textOf("Sys.Tomorrow.Day"), "29");
    // describe() joins name=value pairs with ", " in list order; rfind at position 0 checks only
    // the prefix.
    EXPECT_EQ(m_globals.sys().describe().rfind("Sys.Date.Day=28, Sys.Date.Month=02, ", 0), 0u);
    const Catalogue catalogue;
    // Row 5 follows the list order and is Sys.Time.Second, whose padded value of second 4 is "04".
    EXPECT_EQ(m_globals.sys().rows(catalogue)[5].value, "04");
}

TEST_F(GlobalVariablesTest, CopyOfAComputedVariableKeepsComputingUnpadded) {
    // The copy keeps computing from the clock but loses the padding: second 7 reads "7" here, not
    // "07".
    m_store.copyVariable("X", "Sys.Time.Second");
    EXPECT_EQ(m_store.textOf("X"), "7");
    m_clock.set(at(1, 1, 2024, 0, 0, 42));
    EXPECT_EQ(m_store.textOf("X"), "42");
    VARLIST downstream = m_store; // following a link copies the store
    m_clock.set(at(1, 1, 2024, 0, 0, 43));
    // The copied store still follows the clock, so expanding {X} gives the new second, 43.
    EXPECT_EQ(downstream.expand("{X}"), "43");

    // Writing a value makes the copy a plain variable again.
    m_store.setInteger("X", 5);
    m_clock.set(at(1, 1, 2024, 0, 0, 44));
    EXPECT_EQ(m_store.textOf("X"), "5");
}

TEST_F(GlobalVariablesTest, WritesToSystemVariablesDoNotStopTheComputation) {
    // Lookup ignores case, so this names Sys.Date.Day. The write is dropped: the value still comes
    // from the clock and nothing lands in the store.
    m_store.setInteger("sys.date.day", 99);
    EXPECT_EQ(m_store.textOf("Sys.Date.Day"), "31");
    EXPECT_TRUE(m_store.empty());
}

TEST_F(GlobalVariablesTest, PrefixedWritesChangeExistingGlobalsOnly) {
    // Par.Server already exists among the globals, so later prefixed writes through a store go to
    // it.
    m_globals.par().setText("Par.Server", "alpha");
    m_store.setText("PAR.server", "beta");
    EXPECT_TRUE(m_store.empty());
    // The store write changed the global itself, whatever the case of the name, so a second store
    // made from the same globals sees "beta" too.
    EXPECT_EQ(m_globals.par().textOf("Par.Server"), "beta");
    VARLIST other = m_globals.makeStore();
    EXPECT_EQ(other.textOf("Par.Server"), "beta");
    // A slot names the variable once and is written twice; both writes reach the global, and the
    // last one, "delta", wins.
    VariableSlot slot("par.SERVER");
    m_store.setText(slot, "gamma");
    m_store.setText(slot, "delta");
    EXPECT_TRUE(m_store.empty());
    EXPECT_EQ(other.textOf("Par.Server"), "delta");

    // A global the store lacks lands in the token store, where lookup does not look.
    m_store.setText("Par.Unknown", "x");
    // Par.Unknown landed in the store's own token store: size counts it, but textOf still answers
    // nullopt, and the Par store still holds only Par.Server.
    EXPECT_EQ(m_store.size(), 1u);
    EXPECT_EQ(m_store.textOf("Par.Unknown"), std::nullopt);
    EXPECT_EQ(m_globals.par().size(), 1u);

    // Removing through the store deletes the global, leaving the Par store empty.
    m_store.remove("Par.Server");
    EXPECT_TRUE(m_globals.par().empty());
}

TEST_F(GlobalVariablesTest, StoresWithoutGlobalsTreatPrefixedNamesAsOrdinary) {
    // A default-built VARLIST has no globals, so a Sys-prefixed name is stored and read back like
    // any other, still ignoring case.
    VARLIST plain;
    plain.setText("Sys.Date.Day", "mine");
    EXPECT_EQ(plain.textOf("sys.date.day"), "mine");
    // The fixture's "HOME=/home/u" entry shows up as Env.HOME.
    EXPECT_EQ(m_store.textOf("Env.HOME"), "/home/u");
}

TEST(EnvStoreTest, EnvironmentEntriesBecomeTextVariables) {
    const ManualClock clock(DATETIME{});
    const std::string longValue(1500, 'v');
    const std::string longName(250, 'N');
    // Entries whose name is empty or a single blank are skipped. An entry without '=' gets an
    // empty value, and only the first '=' splits name from value. The non-ASCII entry is expected
    // back in a different byte form than it was given.
    const std::vector<std::string> environment = {
        "FIRST=1",
        "=C:=C:\\",
        " =blank",
        "GR\xC3\x9c\xC3\x9f"
        "E=Gr\xC3\xBc\xC3\x9f"
        "e",
        "LONG=" + longValue,
        longName + "=x",
        "NOEQUALS",
        "EQ=a=b",
    };
    GlobalVariables globals(clock, {}, environment);
    const VARLIST& env = globals.env();
    std::vector<std::string> names;
    for (const VARIABLE& v : env.variables()) {
        names.push_back(v.name());
    }
    // Names get the "Env." prefix and are cut so the whole name is 199 characters: 4 for the
    // prefix plus 195 of the 250.
    const std::vector<std::string> expectedNames = {"Env.FIRST",
                                                    "Env.GR\xDC\xDF"
                                                    "E",
                                                    "Env.LONG",
                                                    "Env." + std::string(195, 'N'),
                                                    "Env.NOEQUALS",
                                                    "Env.EQ"};
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(env.textOf("env.first"), "1");
    EXPECT_EQ(env.textOf("Env.GR\xDC\xDF"
                         "E"),
              "Gr\xFC\xDF"
              "e");
    // The 1500-character value is cut to 999 characters.
    EXPECT_EQ(env.textOf("Env.LONG"), std::string(999, 'v'));
    EXPECT_EQ(env.textOf("Env.NOEQUALS"), "");
    EXPECT_EQ(env.textOf("Env.EQ"), "a=b");
}

TEST(EnvStoreTest, EveryVariableIsTakenHoweverLongTheNamesAreTogether) {
    const ManualClock clock(DATETIME{});
    std::vector<std::string> environment;
    // Each name is 96 'V' plus a three-digit number from 100 to 199, so all 100 names differ.
    for (int i = 0; i < 100; ++i) {
        // 99 characters a name: 10,000 together.
        const std::string number = std::to_string(100 + i);
        environment.push_back(std::string(96, 'V') + number + "=" + number);
    }
    GlobalVariables globals(clock, {}, environment);
    EXPECT_EQ(globals.env().size(), 100u);
    // The last entry, number 199, is still present and readable.
    EXPECT_EQ(globals.env().textOf(std::string("Env.") + std::string(96, 'V') + "199"), "199");
}

TEST(EnvStoreTest, ProcessEnvironmentIncludesVariablesOfThisProcess) {
    // processEnvironment() reads the live process environment, so a variable set just before is
    // listed as NAME=value. The variable is removed again afterwards.
    ASSERT_EQ(setenv("RAVELIN_B_TEST", "yes", 1), 0);
    const auto entries = processEnvironment();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "RAVELIN_B_TEST=yes"), entries.end());
    unsetenv("RAVELIN_B_TEST");
}

} // namespace
} // namespace ravelin
