// The status reply, written by the service and read back by its clients.

#include "service/service_control.h"
#include "service/service_status.h"
#include "service_fixture.h"

#include <gtest/gtest.h>

namespace ravelin::test {
namespace {

// The clock is set one second past the timer, so daily has a last start and an outcome to report.
TEST(ServiceStatus, ReadsBackWhatTheServiceAnswers) {
    ServiceFixture f;
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    // A tab in the file name, and content that is not a job at all.
    f.folder.write("tab\tname.atp", "broken");
    JobService service(f.context, {f.folder.path()});
    service.start();
    f.clock.set(localMoment(2027, 3, 1, 9, 0, 1));
    ServiceFixture::settle(service);

    const ControlReply reply = answerControl(service, "status");
    ASSERT_TRUE(reply.ok);
    // One line per job, daily first and the broken one second.
    ASSERT_EQ(reply.lines.size(), 2U);
    const ServedJobStatus daily = parseStatusLine(reply.lines[0]);
    EXPECT_EQ(daily.name, "daily");
    EXPECT_EQ(daily.state, "waiting");
    EXPECT_EQ(daily.lastStart, "2027-03-01 09:00:01");
    // The outcome of the 09:00:01 run; next firing has moved on to the next day.
    EXPECT_EQ(daily.outcome, "ok");
    EXPECT_EQ(daily.nextFiring, "2027-03-02 09:00:00");
    EXPECT_EQ(daily.file, (f.folder.path() / "daily.atp").string());
    EXPECT_EQ(daily.problem, "");
    // A tab in a name cannot shift the fields.
    const ServedJobStatus broken = parseStatusLine(reply.lines[1]);
    // The tab comes back as a space, so the fields after the name stay in place.
    EXPECT_EQ(broken.name, "tab name");
    EXPECT_EQ(broken.state, "failed");
    // A job that never ran has an empty outcome.
    EXPECT_EQ(broken.outcome, "");
    EXPECT_NE(broken.problem.find("cannot be loaded"), std::string::npos);

    // An empty request, an unknown word, an extra argument, a missing job name and an argument to
    // reload are each refused.
    for (const char* request : {"", "stat", "status now", "start-job", "reload x"}) {
        EXPECT_FALSE(answerControl(service, request).ok) << request;
    }
    // A job with only a timer cannot be started on request, and the error says why.
    EXPECT_EQ(answerControl(service, "start-job daily").error,
              "job daily has no active immediate start");
}

} // namespace
} // namespace ravelin::test
