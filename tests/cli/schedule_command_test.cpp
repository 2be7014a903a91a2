#include "support/cli_process.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Two timers: every 15 minutes from 08:00 to 09:00 on weekdays, and the last day of each month
// at 23:59:30; and an inactive one that must not show.
constexpr std::string_view kJob =
    "<?xml version=\"1.0\"?>\n"
    "<TASKPOOL><OBJECTS>\n"
    " <TIMER Name=\"Quarter\"><DayMode>3</DayMode><Weekdays>Monday,Tuesday,Wednesday,Thursday,"
    "Friday</Weekdays><TimeMode>2</TimeMode><TimeFrom>08:00:00</TimeFrom><TimeTo>09:00:00</TimeTo>"
    "<TimeRepCount>15</TimeRepCount><TimeRepUnit>Minutes</TimeRepUnit></TIMER>\n"
    " <TIMER Name=\"Ultimo\"><DayMode>4</DayMode><TimeFix>23:59:30</TimeFix>"
    "<MONTHLY-DAYS><ITEM Day=\"99\"/></MONTHLY-DAYS></TIMER>\n"
    " <TIMER Name=\"Off\" Active=\"0\"/>\n"
    "</OBJECTS></TASKPOOL>\n";

TEST(CliSchedule, ListsTheNextFiringsOfEachActiveTimer) {
    const TemporaryFolder folder;
    const auto job = folder.write("timers.atp", kJob);
    // 2027-02-26 is a Friday. A run started at 08:40 fires at once for the 08:30 slot it missed.
    const CliOutcome result =
        runCliBinary({"schedule", job.string(), "--from", "2027-02-26 08:40:00", "--count", "3"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "2027-02-26 08:40:00\tQuarter\n"
                          "2027-02-26 08:45:00\tQuarter\n"
                          "2027-02-26 09:00:00\tQuarter\n"
                          "2027-02-28 23:59:30\tUltimo\n"
                          "2027-03-31 23:59:30\tUltimo\n"
                          "2027-04-30 23:59:30\tUltimo\n");
}

// On the nights the clocks change (here by the German zone's rules) the preview lists what a run
// fires: a fixed time the clocks skip fires after the gap, the quarters of the repeated hour fire
// in both passes, a window the clocks skip entirely not at all.
TEST(CliSchedule, FollowsTheClocksOnTheNightsTheyChange) {
    const TemporaryFolder folder;
    const auto job = folder.write(
        "night.atp",
        "<?xml version=\"1.0\"?>\n<TASKPOOL><OBJECTS>\n"
        " <TIMER Name=\"Fix\"><TimeFix>02:30:00</TimeFix></TIMER>\n"
        " <TIMER Name=\"Quarter\"><TimeMode>2</TimeMode><TimeFrom>02:00:00</TimeFrom>"
        "<TimeTo>02:59:59</TimeTo><TimeRepCount>15</TimeRepCount><TimeRepUnit>Minutes</TimeRepUnit>"
        "</TIMER>\n</OBJECTS></TASKPOOL>\n");
    const std::vector<std::string> german{"TZ=CET-1CEST,M3.5.0,M10.5.0/3"};
    const CliOutcome forward = runCliBinary(
        {"schedule", job.string(), "--from", "2027-03-28 00:00:00", "--count", "2"}, german);
    EXPECT_EQ(forward.exitStatus, 0) << forward.err;
    EXPECT_EQ(forward.out, "2027-03-28 03:00:00\tFix\n"
                           "2027-03-29 02:30:00\tFix\n"
                           "2027-03-29 02:00:00\tQuarter\n"
                           "2027-03-29 02:15:00\tQuarter\n");
    const CliOutcome back = runCliBinary(
        {"schedule", job.string(), "--from", "2027-10-31 00:00:00", "--count", "8"}, german);
    EXPECT_EQ(back.exitStatus, 0) << back.err;
    std::string expected = "2027-10-31 02:30:00\tFix\n";
    for (int day = 1; day <= 7; ++day) {
        expected += "2027-11-0" + std::to_string(day) + " 02:30:00\tFix\n";
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* minute : {"00", "15", "30", "45"}) {
            expected += std::string("2027-10-31 02:") + minute + ":00\tQuarter\n";
        }
    }
    EXPECT_EQ(back.out, expected);
}

TEST(CliSchedule, RefusesBadArguments) {
    const TemporaryFolder folder;
    const auto job = folder.write("timers.atp", kJob);
    EXPECT_EQ(runCliBinary({"schedule", job.string(), "--from", "soon", "--count", "3"}).exitStatus,
              2);
    EXPECT_EQ(
        runCliBinary({"schedule", job.string(), "--from", "2027-01-01 00:00:00", "--count", "0"})
            .exitStatus,
        2);
    EXPECT_EQ(runCliBinary({"schedule", (folder.path() / "none.atp").string(), "--from",
                            "2027-01-01 00:00:00", "--count", "1"})
                  .exitStatus,
              1);
}

} // namespace
} // namespace ravelin
