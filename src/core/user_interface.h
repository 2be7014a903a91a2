#pragma once

// The one channel through which the core and the object kinds talk to people. The desktop
// application, the command-line runner and the tests each implement it. Every call may come from
// a worker thread; an implementation hands the call to wherever it shows things and returns only
// when that is done, so lines keep the order in which they were written. An implementation lives
// longer than every run it serves: a worker may still be answering a box after its run ended.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

enum class BoxKind { Error = 1, Warning = 2, Information = 3 };

// One line of run information, already resolved to text by the engine.
struct RunInfoLine {
    int level = 1;          // 1 to 4
    std::string time;       // "HH:MM:SS"
    std::string objectName; // may be empty
    std::string key;        // "RUNINFO" catalogue key
    std::vector<std::string> params;
    std::string message;   // the catalogue text with the parameters filled in
    std::string variables; // the store's description, empty without a store
};

// One row of the variable list the break-point question shows.
struct VariableRow {
    std::string name;
    std::string value;
    std::string typeName; // "DATATYPES" text of the type
};

struct BreakPointRequest {
    std::string objectName;
    std::string returnCodeText; // of the store handed to the object
    std::vector<VariableRow> variables;
};

enum class BreakDecision { Continue, SingleStep, Abort };

enum class PopupButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PopupIcon { None, Error, Warning, Information, Question };
enum class PopupAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct PopupRequest {
    std::string title;
    std::string text;
    PopupButtons buttons = PopupButtons::Ok;
    PopupIcon icon = PopupIcon::None;
};

// How far the work of one long-running object (copying, deleting, renaming files) has come.
struct WorkCount {
    bool collecting = false;      // still finding files: filesFound grows, filesDone stays 0
    std::uint64_t filesDone = 0;  // files dealt with, successfully or not
    std::uint64_t filesFound = 0; // files to deal with, found so far
    std::uint64_t bytesDone = 0;  // of the large file under way; both 0 between large files
    std::uint64_t bytesTotal = 0;
};

struct WorkProgress {
    std::uint64_t worker = 0; // tells apart the works of one run that go on side by side
    std::string objectName;
    WorkCount count;
    bool ended = false; // the work is over and its display goes
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal box with the "MESSAGES" text of key and up to three parameters.
    virtual void errorBox(BoxKind kind, std::string_view key,
                          const std::vector<std::string>& params = {}) = 0;
    // A yes/no question with the "QUESTIONS" text of key; true for yes.
    virtual bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) = 0;
    // One run-information line that passed the run's level filter.
    virtual void runInfo(const RunInfoLine& line) = 0;
    // Asked before an object with a break point (or every object while single stepping) starts.
    virtual BreakDecision breakPoint(const BreakPointRequest& request) = 0;
    // The dialog action's box; returns the button pressed.
    virtual PopupAnswer popup(const PopupRequest& request) = 0;
    // How far a worker has come: a few times a second while work that takes a while goes on,
    // and once when it ends. Called on the worker's thread, which it must not make wait for
    // another thread. Shown nowhere unless an implementation shows it.
    virtual void progress(const WorkProgress& /*progress*/) {}
};

} // namespace ravelin
