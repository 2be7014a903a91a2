// Timers' firings remembered across restarts of the service: no slot fires twice, and with
// catch-up a slot that fell while the service was down is made up for once.

#include "service/firing_state.h"
#include "service_fixture.h"

#include <fstream>

#include <gtest/gtest.h>

namespace ravelin::test {
namespace {

// The keys of the lines the job wrote, in order.
std::vector<std::string> keysOf(const RecordingServiceLog& log) {
    // Each line ends with its key after the last space, so only that last word is kept.
    std::vector<std::string> keys;
    for (const std::string& line : log.lines) {
        keys.push_back(line.substr(line.rfind(' ') + 1));
    }
    return keys;
}

TEST(FiringState, RestartsNeitherRepeatNorLoseSlots) {
    // Each case restarts the service at another time after a first run on day 1 at 09:00.
    struct Case {
        const char* name;
        Instant restart; // when the service runs again
        bool catchUp;
        std::vector<std::string> keys; // what the job writes then
        Instant next;                  // its next firing
    };
    const Instant tomorrow = localMoment(2027, 3, 2, 9, 0);
    // Restarting in the same slot or later the same day fires nothing. Missing day 2 without
    // catch-up skips it, and the next firing is day 3 at 09:00. Missing days 2 and 3 with catch-up
    // runs the job once.
    const Case cases[] = {
        {"same slot", localMoment(2027, 3, 1, 9, 0, 30), true, {}, tomorrow},
        {"nothing missed", localMoment(2027, 3, 1, 18, 0), true, {}, tomorrow},
        {"missed, no catch-up",
         localMoment(2027, 3, 3, 8, 0),
         false,
         {},
         localMoment(2027, 3, 3, 9, 0)},
        {"missed twice",
         localMoment(2027, 3, 3, 10, 0),
         true,
         {"TimerMadeUp", "Stop"},
         localMoment(2027, 3, 4, 9, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFixture f;
        f.folder.write("jobs/daily.atp", dailyJob("09:00:00"));
        const std::filesystem::path file = f.folder.path() / "state" / kFiringStateName;
        std::filesystem::create_directories(file.parent_path());
        {
            // The state is saved while the first service runs, so changed() is false again once it
            // settles.
            FiringState firings(file);
            f.context.firings = &firings;
            f.clock.set(localMoment(2027, 3, 1, 9, 0, 5));
            JobService service(f.context, {f.folder.path() / "jobs"});
            service.start();
            ServiceFixture::settle(service);
            ASSERT_EQ(f.log.runs.size(), 1U);
            EXPECT_FALSE(firings.changed()); // saved
        }
        // Only what the restarted service logs is compared.
        f.log.lines.clear();
        f.log.runs.clear();
        // load must run before the service starts, or the firing on day 1 is not known to the
        // service.
        FiringState firings(file);
        std::string error;
        ASSERT_TRUE(firings.load(error)) << error;
        f.context.firings = &firings;
        f.context.catchUp = c.catchUp;
        f.clock.set(c.restart);
        JobService service(f.context, {f.folder.path() / "jobs"});
        service.start();
        ServiceFixture::settle(service);
        EXPECT_EQ(keysOf(f.log), c.keys);
        // However many slots were missed, catch-up runs the job only once.
        EXPECT_EQ(f.log.runs.size(), c.keys.empty() ? 0U : 1U); // one run makes up for all
        std::string ignored;
        EXPECT_EQ(service.findJob("daily", ignored)->nextFiring(), c.next);
    }
}

TEST(FiringState, MadeUpSlotIsNamed) {
    ServiceFixture f;
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    const std::filesystem::path file = f.folder.path() / kFiringStateName;
    {
        // The line holds the job's path, its name and the last firing as a count of clock ticks;
        // the second line cannot be parsed, yet load below still succeeds.
        std::ofstream(file) << (f.folder.path() / "daily.atp").string() << "\tDaily\t"
                            << localMoment(2027, 3, 1, 9, 0).time_since_epoch().count() << '\n'
                            << "garbage line\n";
    }
    FiringState firings(file);
    std::string error;
    ASSERT_TRUE(firings.load(error));
    f.context.firings = &firings;
    f.context.catchUp = true;
    // The last firing was day 1 at 09:00, and the clock now stands at noon on day 5.
    f.clock.set(localMoment(2027, 3, 5, 12, 0));
    JobService service(f.context, {f.folder.path()});
    service.start();
    ServiceFixture::settle(service);
    ASSERT_EQ(f.log.runs.size(), 1U);
    EXPECT_EQ(keysOf(f.log).front(), "TimerMadeUp");
    // The slot made up for is the first one missed.
    EXPECT_EQ(f.log.madeUp, "2027-03-02 09:00:00");
}

TEST(FiringState, ServiceGoesOnWhenFiringsCannotBeSaved) {
    ServiceFixture f;
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    // The folder for the file does not exist yet, so every save fails until it is created.
    FiringState firings(f.folder.path() / "missing" / kFiringStateName);
    f.context.firings = &firings;
    JobService service(f.context, {f.folder.path()});
    service.start();
    for (int day = 1; day <= 3; ++day) {
        f.clock.set(localMoment(2027, 3, day, 9, 0, 1));
        ServiceFixture::settle(service);
    }
    EXPECT_EQ(f.log.runs.size(), 3U);
    // Saving fails on each of the three days, but the notice is given only once.
    EXPECT_EQ(std::count_if(f.log.notices.begin(), f.log.notices.end(),
                            [](const std::string& notice) {
                                return notice.find("cannot be remembered") != std::string::npos;
                            }),
              1);
    // With the folder in place, the next save succeeds, the service notes that firings are
    // remembered again, and nothing is left unsaved.
    std::filesystem::create_directories(f.folder.path() / "missing");
    f.clock.set(localMoment(2027, 3, 4, 9, 0, 1));
    ServiceFixture::settle(service);
    EXPECT_TRUE(f.log.noticed("remembered again"));
    EXPECT_FALSE(firings.changed());
}

} // namespace
} // namespace ravelin::test
