/*
 * Maps popup settings to and from their stored form and shows the message box from a worker
 * thread. The settings table links each stored name to a PopupSettings field through a codec, and
 * the Buttons codec calls formatPopupButtons and parsePopupButtons. makeWorkerBody copies the
 * settings and result options into a shared PopupJob. showPopup then expands the text and title
 * against the worker's variables, picks the box type and icon, shows the box and writes the
 * pressed button as the Button result.
 */
#include "objects/system/action_popup.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/varlist.h"

#include <algorithm>
#include <memory>

namespace ravelin {

namespace {

using namespace popup_button;
using S = PopupSettings;
using enum ACTION_POPUP::PropertyId;
using enum PropertyStorage;

// Length limits passed to variables.expand; kMaxCaption + 1 is the limit passed to runInfo for the
// default title.
constexpr std::size_t kMaxText = 4999;
constexpr std::size_t kMaxTitle = 199;
constexpr std::size_t kMaxCaption = 99;

// In the order the stored form lists them.
constexpr KeywordCode kButtons[] = {
    {"cancel", kCancel}, {"ignore", kIgnore}, {"no", kNo},
    {"ok", kOk},         {"retry", kRetry},   {"yes", kYes},
};

// Only these four codes map to an icon in popupIconOf; any other iconType gives PopupIcon::None.
constexpr KeywordCode kIcons[] = {
    {"error", popup_icon::kError},
    {"warning", popup_icon::kWarning},
    {"info", popup_icon::kInfo},
    {"quest", popup_icon::kQuestion},
};

// Entries must stay in name order, which the static_assert below checks at compile time.
constexpr auto kPopupTable = settingsTable<S>({
    {"Buttons", kPropButtons, ChildElement,
     codec::custom<formatPopupButtons, parsePopupButtons, &S::buttons>()},
    {"IconType", kPropIconType, ChildElement, codec::keyword<&S::iconType>(kIcons)},
    {"Text", kPropText, ChildElement, codec::text<&S::text>()},
    {"Title", kPropTitle, ChildElement, codec::text<&S::title>()},
});
static_assert(isSortedByName(kPopupTable));

// True only when every bit of wanted is set in buttons; e.g. 14 (cancel, yes, no) contains 12
// (yes, no), but 6 does not.
bool hasAll(int buttons, int wanted) {
    return (buttons & wanted) == wanted;
}

// Copy of everything the worker needs, so the body never reads the action object.
struct PopupJob {
    PopupSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = false;
};

void showPopup(const PopupJob& job, WorkerContext& context) {
    VARLIST& variables = context.variables();
    PopupRequest request;
    request.text = variables.expand(job.settings.text, kMaxText);
    request.title = variables.expand(job.settings.title, kMaxTitle);
    request.buttons = popupBoxType(job.settings.buttons);
    request.icon = popupIconOf(job.settings.iconType);
    // The box is shown outside withRun: ending the run must not wait for a person to answer.
    // The user interface outlives every run it serves.
    UserInterface* ui = nullptr;
    // The run's catalogue and user interface are reachable only inside this callback. A blank
    // title is replaced here, and only the interface pointer is carried out.
    context.withRun([&](const OBJECT&, RunContext& run) {
        if (isBlankText(request.title)) {
            request.title = run.catalogue.runInfo("PopupTitle", {}, kMaxCaption + 1);
        }
        ui = &run.ui;
    });
    // If withRun did not call the callback, ui stays null and no box is shown; the answer then
    // counts as Ok.
    const PopupAnswer answer = ui ? ui->popup(request) : PopupAnswer::Ok;
    // The return code is Ok whatever was pressed; only the Button text differs.
    ResultWriter results(variables, {job.qualifier, job.clearVars, job.createVars},
                         returncode::kOk);
    results.setText("Button", popupAnswerText(answer));
}

} // namespace

std::string formatPopupButtons(int buttons) {
    std::string text;
    // Walks kButtons in table order, so ok|cancel (3) gives "cancel,ok"; bits outside the six add
    // nothing.
    for (const KeywordCode& entry : kButtons) {
        if ((buttons & entry.code) != 0) {
            if (!text.empty()) {
                text += ',';
            }
            text += entry.keyword;
        }
    }
    return text;
}

int parsePopupButtons(std::string_view text) {
    int buttons = 0;
    std::size_t start = 0;
    // The <= lets the piece after the last comma, or the whole text when there is no comma, be
    // read. E.g. "ok,cancel" reads "ok", then "cancel", and gives 3; "" reads one empty piece.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        buttons |= codeOfKeyword(kButtons, text.substr(start, comma - start));
        start = comma + 1;
    }
    return buttons;
}

PopupButtons popupBoxType(int buttons) {
    // Checked from three-button sets down to pairs, and the first that fits wins. E.g. 14 gives
    // YesNoCancel, while 6 (cancel, yes) fits no case and gives Ok.
    if (hasAll(buttons, kCancel | kYes | kNo)) {
        return PopupButtons::YesNoCancel;
    }
    if (hasAll(buttons, kCancel | kIgnore | kRetry)) {
        return PopupButtons::AbortRetryIgnore;
    }
    if (hasAll(buttons, kYes | kNo)) {
        return PopupButtons::YesNo;
    }
    if (hasAll(buttons, kOk | kCancel)) {
        return PopupButtons::OkCancel;
    }
    if (hasAll(buttons, kRetry | kCancel)) {
        return PopupButtons::RetryCancel;
    }
    return PopupButtons::Ok;
}

PopupIcon popupIconOf(int iconType) {
    switch (iconType) {
    case popup_icon::kError:
        return PopupIcon::Error;
    case popup_icon::kWarning:
        return PopupIcon::Warning;
    case popup_icon::kInfo:
        return PopupIcon::Information;
    case popup_icon::kQuestion:
        return PopupIcon::Question;
    default:
        return PopupIcon::None;
    }
}

// Abort comes only from the abort-retry-ignore box and is reported like Cancel.
std::string_view popupAnswerText(PopupAnswer answer) {
    switch (answer) {
    case PopupAnswer::Cancel:
    case PopupAnswer::Abort:
        return "CANCEL";
    case PopupAnswer::Retry:
        return "RETRY";
    case PopupAnswer::Ignore:
        return "IGNORE";
    case PopupAnswer::Yes:
        return "YES";
    case PopupAnswer::No:
        return "NO";
    case PopupAnswer::Ok:
        // Ok breaks to the shared return below, which also covers any value outside the listed
        // cases.
        break;
    }
    return "OK";
}

PropertyTable ACTION_POPUP::ownProperties() const {
    return kPopupTable;
}

WorkerBody ACTION_POPUP::makeWorkerBody() {
    // The body may outlive the object: it takes copies of everything it needs.
    auto job = std::make_shared<const PopupJob>(
        PopupJob{settings(), qualifier(), clearVars(), createVars()});
    // The lambda holds the shared pointer by value, so every copy of the body shares one PopupJob.
    return [job](WorkerContext& context) { showPopup(*job, context); };
}

std::string ACTION_POPUP::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "Button", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_POPUP::FillInfoList(const Catalogue& catalogue) const {
    return infoList(catalogue)
        .text("PopupTitle", settings().title)
        .oneLine("PopupMessage", settings().text);
}

} // namespace ravelin
