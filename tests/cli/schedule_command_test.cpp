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
