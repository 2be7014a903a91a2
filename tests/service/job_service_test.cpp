// The job service's loop on a simulated clock: timers, requested starts, files that change,
// appear, vanish or cannot be read.

#include "service_fixture.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin::test {
namespace {

// Waits up to two seconds for inotify to report a change and takes it in.
bool takeChanges(JobService& service) {
    // A timeout (0) and a poll error (-1) both give false; readChanges runs only after the
    // descriptor has polled readable.
    pollfd ready{service.changeDescriptor(), POLLIN, 0};
    if (::poll(&ready, 1, 2000) != 1) {
        return false;
    }
    service.readChanges();
    return true;
}

// Drops findJob's error text: callers that dereference the result rely on the job existing, and
// the others compare it with nullptr.
const ServedJob* jobNamed(JobService& service, std::string_view name) {
    std::string error;
    return service.findJob(name, error);
}

// The fixture's clock starts at 08:00 on 2027-03-01, so the 09:00 timer is an hour away and the
// first settle runs nothing.
TEST(JobService, TimersFireAndImmediateStartsWaitForARequest) {
    ServiceFixture f;
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    f.folder.write("asked.atp", onRequestJob());
    JobService service(f.context, {f.folder.path()});
    service.start();
    ServiceFixture::settle(service);
    EXPECT_TRUE(f.log.runs.empty());
    // A timer job's next firing is today's 09:00; the job with only an immediate start has no
    // firing at all.
    EXPECT_EQ(jobNamed(service, "daily")->nextFiring(), localMoment(2027, 3, 1, 9, 0));
    EXPECT_EQ(jobNamed(service, "asked")->nextFiring(), std::nullopt);
    // Resting until the timer is due, at most the longest rest.
    EXPECT_EQ(service.restTime(std::chrono::hours(2)), std::chrono::hours(1));

    // Five seconds past due: the recorded start is the clock's moment when the loop took the timer
    // up, not the scheduled 09:00.
    f.clock.set(localMoment(2027, 3, 1, 9, 0, 5));
    ServiceFixture::settle(service);
    ASSERT_EQ(f.log.runs.size(), 1U);
    EXPECT_EQ(f.log.runs[0].job, "daily");
    EXPECT_EQ(f.log.runs[0].outcome, "ok");
    EXPECT_EQ(f.log.runs[0].start, localMoment(2027, 3, 1, 9, 0, 5));
    // The run's lines carry its id.
    ASSERT_FALSE(f.log.lines.empty());
    // RecordingServiceLog writes each line as "job runId key", so the first line of the run is its
    // TimerFired key.
    EXPECT_EQ(f.log.lines[0], "daily " + f.log.runs[0].runId + " TimerFired");
    // Once fired, the next firing moves on by one day.
    EXPECT_EQ(jobNamed(service, "daily")->nextFiring(), localMoment(2027, 3, 2, 9, 0));

    std::string error;
    ASSERT_TRUE(service.findJob("asked", error)->requestStart());
    ServiceFixture::settle(service);
    ASSERT_EQ(f.log.runs.size(), 2U);
    EXPECT_EQ(f.log.runs[1].job, "asked");
    // Each run gets its own id, even from a different job in the same service.
    EXPECT_NE(f.log.runs[1].runId, f.log.runs[0].runId);
    // A second request fires it again.
    ASSERT_TRUE(service.findJob("asked", error)->requestStart());
    ServiceFixture::settle(service);
    EXPECT_EQ(f.log.runs.size(), 3U);
    // daily has only a timer, so a start request is refused with false instead of queuing a run.
    EXPECT_FALSE(service.findJob("daily", error)->requestStart());
    // An unknown name gives nullptr and fills the error text.
    EXPECT_EQ(service.findJob("none", error), nullptr);
    EXPECT_NE(error.find("no job named"), std::string::npos);
}

TEST(JobService, BadFilesAreReportedAndPickedUpWhenMended) {
    ServiceFixture f;
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    // An unclosed tag makes loading fail, but the job is still listed, in the Failed state.
    f.folder.write("broken.atp", "<TASKPOOL");
    // A named pipe with the job extension: the service reports it as skipped and lists no job for
    // it.
    ASSERT_EQ(::mkfifo((f.folder.path() / "pipe.atp").c_str(), 0600), 0);
    // A second folder that does not exist is reported as unwatchable, and start goes on with the
    // first.
    JobService service(f.context, {f.folder.path(), f.folder.path() / "missing"});
    service.start();
    EXPECT_TRUE(f.log.noticed("broken: the job cannot be loaded"));
    EXPECT_TRUE(f.log.noticed("missing cannot be watched"));
    EXPECT_TRUE(f.log.noticed("pipe: skipped"));
    EXPECT_EQ(jobNamed(service, "pipe"), nullptr);
    EXPECT_EQ(jobNamed(service, "broken")->state(), ServedState::Failed);
    EXPECT_EQ(jobNamed(service, "daily")->state(), ServedState::Waiting);

    // Mended in place, a new job, and one removed.
    f.folder.write("broken.atp", onRequestJob());
    f.folder.write("new.atp", onRequestJob());
    std::filesystem::remove(f.folder.path() / "daily.atp");
    // The three changes must arrive as inotify events and be taken in before turn applies them.
    ASSERT_TRUE(takeChanges(service));
    service.turn();
    EXPECT_EQ(jobNamed(service, "broken")->state(), ServedState::Waiting);
    EXPECT_NE(jobNamed(service, "new"), nullptr);
    EXPECT_EQ(jobNamed(service, "daily"), nullptr);

    // A parameter file that cannot be read stops the folder's jobs with the reason.
    f.folder.write("parameters.xml", "<PARAMETERS><broken");
    ASSERT_TRUE(takeChanges(service));
    service.turn();
    // The unreadable parameter file turns even the just-added job Failed, and problem() names the
    // reason.
    EXPECT_EQ(jobNamed(service, "new")->state(), ServedState::Failed);
    EXPECT_NE(jobNamed(service, "new")->problem().find("parameter file"), std::string::npos);

    // The folder vanishes: its jobs go, the service goes on, a reload finds it again.
    std::filesystem::remove_all(f.folder.path());
    // Removing the whole folder is itself a change reported on the inotify descriptor.
    ASSERT_TRUE(takeChanges(service));
    service.turn();
    EXPECT_TRUE(service.jobs().empty());
    EXPECT_TRUE(f.log.noticed("is gone"));
    f.folder.write("back.atp", onRequestJob());
    // reload rescans the configured folders, so back.atp is found without any event being taken.
    service.reload();
    EXPECT_NE(jobNamed(service, "back"), nullptr);
}

TEST(JobService, ChangedJobIsLoadedAgainOnceItsFlowEnded) {
    ServiceFixture f;
    const std::string slowJob =
        job(element("IMMEDIATE", "Start", kOutPlug) +
                element("RUN", "Wait", std::string(kInPlug) + "<PLUG Id=\"2\" Type=\"out\"/>",
                        "<Application>sleep</Application><Mode>wait</Mode>"
                        "<Parameters>1</Parameters>"),
            link("Start", "Wait"));
    f.folder.write("slow.atp", slowJob);
    JobService service(f.context, {f.folder.path()});
    service.start();
    std::string error;
    ASSERT_TRUE(service.findJob("slow", error)->requestStart());
    ServiceFixture::settle(service);
    // settle returns while the one-second sleep is still running, so the flow and its job stay
    // Running.
    ASSERT_EQ(jobNamed(service, "slow")->state(), ServedState::Running);

    // Rewriting the file during the run must not replace the job under its running flow.
    f.folder.write("slow.atp", onRequestJob());
    ASSERT_TRUE(takeChanges(service));
    service.turn();
    // The change is held back and counted by pendingChanges instead of being applied.
    EXPECT_EQ(service.pendingChanges(), 1U);
    EXPECT_TRUE(f.log.noticed("loaded again once its flows have ended"));
    EXPECT_EQ(jobNamed(service, "slow")->state(), ServedState::Running);

    // The sleep runs in real time, not on the simulated clock, so the loop is turned with short
    // pauses for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (service.pendingChanges() > 0 && std::chrono::steady_clock::now() < deadline) {
        service.turn();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(service.pendingChanges(), 0U);
    // Only the original flow's run is logged, ending ok with its RUN object's return code;
    // afterwards the reloaded job waits for a request.
    ASSERT_EQ(f.log.runs.size(), 1U);
    EXPECT_EQ(f.log.runs[0].outcome, "ok");
    EXPECT_EQ(f.log.runs[0].returnCodes, std::vector<std::string>{"Ok"});
    EXPECT_EQ(jobNamed(service, "slow")->state(), ServedState::Waiting);
}

TEST(JobService, AFlowThatNeverEndsHoldsUpNoOtherJob) {
    ServiceFixture f;
    f.folder.write("endless.atp",
                   job(element("IMMEDIATE", "Start", kOutPlug) +
                           element("RUN", "Wait", std::string(kInPlug),
                                   "<Application>sleep</Application><Mode>wait</Mode>"
                                   "<Parameters>3</Parameters>"),
                       link("Start", "Wait")));
    f.folder.write("daily.atp", dailyJob("09:00:00"));
    {
        // The scope bounds the service's life, so what its end does to the running flow can be
        // checked after it.
        JobService service(f.context, {f.folder.path()});
        service.start();
        std::string error;
        ASSERT_TRUE(service.findJob("endless", error)->requestStart());
        ServiceFixture::settle(service);
        // While the sleeping flow runs, the 09:00 timer of the other job still fires at 09:00:01.
        f.clock.set(localMoment(2027, 3, 1, 9, 0, 1));
        ServiceFixture::settle(service);
        ASSERT_EQ(f.log.runs.size(), 1U);
        EXPECT_EQ(f.log.runs[0].job, "daily");
        const ServedJob* endless = jobNamed(service, "endless");
        EXPECT_EQ(endless->state(), ServedState::Running);
        // runningSince keeps the simulated 08:00 start, although the clock has since moved on.
        EXPECT_EQ(endless->runningSince(), localMoment(2027, 3, 1, 8, 0));
    }
    // Ending the service ends the flow, and says so.
    ASSERT_EQ(f.log.runs.size(), 2U);
    // Ending the service cuts the three-second sleep short, and the run is logged as stopped.
    EXPECT_EQ(f.log.runs[1].job, "endless");
    EXPECT_EQ(f.log.runs[1].outcome, "stopped");
}

// A request waiting for its server lets the loop rest on the request's socket, not for a second.
TEST(JobService, RestsOnTheSocketOfARunningRequest) {
    // A server that takes the connection into its backlog and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so bind takes a free port chosen by the kernel, which
    // getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into this backlog without any accept, so the request can be
    // sent but no answer ever comes.
    ASSERT_EQ(::listen(listener, 4), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    ServiceFixture f;
    // The request's 30-second timeout is what later bounds the loop's rest.
    f.folder.write("fetch.atp", job(element("IMMEDIATE", "Start", kOutPlug) +
                                        "  <HTTP-REQUEST Name=\"Get\" timeout=\"30\" url=\"" + url +
                                        "\"><PLUGS>" + kInPlug + "</PLUGS></HTTP-REQUEST>\n",
                                    link("Start", "Get")));
    JobService service(f.context, {f.folder.path()});
    service.start();
    std::string error;
    ASSERT_TRUE(service.findJob("fetch", error)->requestStart());
    // RunWait gathers the descriptors and events the loop would rest on.
    RunWait wait;
    // Until the request is sent, it waits to write or for a moment of curl's.
    for (int turn = 0; turn < 100; ++turn) {
        service.turn();
        wait.clear();
        service.restTime(std::chrono::hours(1), &wait);
        // Stop once the first descriptor asks only for POLLIN: the request has been written and
        // now waits for the answer.
        if (!wait.descriptors.empty() && wait.descriptors.front().events == POLLIN) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exactly one descriptor is waited on: the request's socket.
    ASSERT_EQ(wait.descriptors.size(), 1U);
    EXPECT_EQ(wait.descriptors.front().events, POLLIN);
    // The request's own timer bounds the rest, the hour does not.
    EXPECT_LE(service.restTime(std::chrono::hours(1)), std::chrono::seconds(30));
    ::close(listener);
}

} // namespace
} // namespace ravelin::test
