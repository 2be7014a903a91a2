#pragma once

// Shows a message box with a chosen set of buttons and stores which one was pressed. The box
// waits for a person, so it is shown from a worker thread while the engine keeps running.

#include "core/user_interface.h"
#include "core/with_settings.h"
#include "core/worker_action.h"

#include <string>
#include <string_view>

namespace ravelin {

// Bits of a button set.
namespace popup_button {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 4;
inline constexpr int kNo = 8;
inline constexpr int kIgnore = 16;
inline constexpr int kRetry = 32;
} // namespace popup_button

namespace popup_icon {
inline constexpr int kError = 1;
inline constexpr int kWarning = 2;
inline constexpr int kInfo = 3;
inline constexpr int kQuestion = 4;
} // namespace popup_icon

// The stored form of a button set: the keywords of its bits joined by "," in the order cancel,
// ignore, no, ok, retry, yes.
std::string formatPopupButtons(int buttons);
// Splits at "," and ORs the bits of the known keywords (any letter case); others add nothing.
int parsePopupButtons(std::string_view text);
// The box that offers the buttons of a set (the first combination it contains, else OK).
PopupButtons popupBoxType(int buttons);
PopupIcon popupIconOf(int iconType);
// The text stored for the pressed button: "OK", "CANCEL" (also for Abort), "YES"...
std::string_view popupAnswerText(PopupAnswer answer);

struct PopupSettings {
    int buttons = popup_button::kOk;
    int iconType = popup_icon::kError;
    std::string text{};  // may hold variable references
    std::string title{}; // may hold variable references; blank gives the "PopupTitle" text
    friend bool operator==(const PopupSettings&, const PopupSettings&) = default;
};

class ACTION_POPUP final : public WithSettings<WorkerAction, PopupSettings> {
public:
    enum PropertyId { kPropButtons = 400, kPropIconType = 401, kPropText = 402, kPropTitle = 403 };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    // "Button" (Text) under the qualifier.
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    // Shows the box through the run's user interface; a box that cannot be shown counts as OK.
    // Return code Ok always.
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
