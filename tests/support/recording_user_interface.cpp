/*
 * Records every user interface callback in public containers under one mutex, and answers
 * questions, break points and popups from queues the test fills beforehand. Each answer is taken
 * from the front of its queue; once a queue is empty the answer falls back to true, Continue or
 * Ok. boxKeys and runInfoKeys copy out just the keys, under the same lock.
 */
#include "support/recording_user_interface.h"

namespace ravelin {
namespace {

// Consumes answers in the order they were queued: with two queued, the third call gets the
// fallback.
template <typename T>
T nextAnswer(std::deque<T>& answers, T fallback) {
    if (answers.empty()) {
        return fallback;
    }
    T answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

void RecordingUserInterface::errorBox(BoxKind kind, std::string_view key,
                                      const std::vector<std::string>& params) {
    const std::lock_guard lock(m_mutex);
    boxes.push_back(Box{kind, std::string(key), params});
}

bool RecordingUserInterface::questionBox(std::string_view key,
                                         const std::vector<std::string>& params) {
    const std::lock_guard lock(m_mutex);
    questions.push_back(Question{std::string(key), params});
    // Recording the question and taking its answer happen under one lock, so concurrent callers
    // never take the same answer.
    return nextAnswer(questionAnswers, true);
}

void RecordingUserInterface::runInfo(const RunInfoLine& line) {
    const std::lock_guard lock(m_mutex);
    runInfoLines.push_back(line);
}

BreakDecision RecordingUserInterface::breakPoint(const BreakPointRequest& request) {
    const std::lock_guard lock(m_mutex);
    breakPoints.push_back(request);
    return nextAnswer(breakDecisions, BreakDecision::Continue);
}

PopupAnswer RecordingUserInterface::popup(const PopupRequest& request) {
    const std::lock_guard lock(m_mutex);
    popups.push_back(request);
    return nextAnswer(popupAnswers, PopupAnswer::Ok);
}

// Copies the keys while locked, so the caller gets a snapshot that later callbacks cannot change.
std::vector<std::string> RecordingUserInterface::boxKeys() const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    for (const Box& box : boxes) {
        keys.push_back(box.key);
    }
    return keys;
}

std::vector<std::string> RecordingUserInterface::runInfoKeys() const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    for (const RunInfoLine& line : runInfoLines) {
        keys.push_back(line.key);
    }
    return keys;
}

void RecordingUserInterface::progress(const WorkProgress& report) {
    const std::lock_guard lock(m_mutex);
    progressReports.push_back(report);
}

} // namespace ravelin
