#pragma once

// A UserInterface for tests: it records every call in public vectors and answers from queues
// that a test fills beforehand. An empty queue answers yes, Continue and Ok.

#include "core/user_interface.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ravelin {

class RecordingUserInterface : public UserInterface {
public:
    struct Box {
        BoxKind kind;
        std::string key;
        std::vector<std::string> params;
    };
    struct Question {
        std::string key;
        std::vector<std::string> params;
    };

    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params = {}) override;
    bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) override;
    void runInfo(const RunInfoLine& line) override;
    BreakDecision breakPoint(const BreakPointRequest& request) override;
    PopupAnswer popup(const PopupRequest& request) override;
    void progress(const WorkProgress& report) override;

    // The keys of runInfoLines / boxes in order, for compact expectations.
    std::vector<std::string> runInfoKeys() const;
    std::vector<std::string> boxKeys() const;

    // What happened.
    std::vector<Box> boxes;
    std::vector<Question> questions;
    std::vector<RunInfoLine> runInfoLines;
    std::vector<BreakPointRequest> breakPoints;
    std::vector<PopupRequest> popups;
    std::vector<WorkProgress> progressReports;

    // What to answer next.
    std::deque<bool> questionAnswers;
    std::deque<BreakDecision> breakDecisions;
    std::deque<PopupAnswer> popupAnswers;

private:
    // Worker threads of actions call in, too.
    mutable std::mutex m_mutex;
};

} // namespace ravelin
