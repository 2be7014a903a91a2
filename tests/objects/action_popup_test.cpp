/*
 * Tests for the popup action. A set of button bits picks one of a fixed list of box types. Buttons
 * and icons are stored as lower-case keywords. At run time a worker thread expands variables in
 * the text, shows the box through the recording user interface, and stores the pressed button as
 * upper-case text. Abort is stored as CANCEL. A blank title is replaced by the catalogue caption.
 * Without an attached run, no box is shown and OK is stored.
 */
#include "objects/action_run_fixture.h"
#include "objects/system/action_popup.h"

#include <chrono>
#include <thread>

namespace ravelin {
namespace {

using namespace popup_button;

class PopupTest : public ActionRunTest {
protected:
    // Adds a popup action with the given settings to the fixture's job.
    ACTION_POPUP& popup(PopupSettings settings) {
        auto& action = add<ACTION_POPUP>(KindCode::Popup);
        action.setSettings(std::move(settings));
        return action;
    }
    // Starts the action and waits for its worker; the store then holds the results.
    void run(ACTION_POPUP& action) {
        // Start hands the work to a worker thread. The loop polls Status every millisecond for up
        // to ten seconds, and the assert fails the test if the worker is still running after that.
        action.Start(store);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (action.Status() == kStatusRunning && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(action.Status(), kStatusFinished);
    }
};

TEST_F(PopupTest, ButtonSetsChooseTheBoxType) {
    // Combinations that match no box fall back to a listed box: Ok|Cancel|Retry gives OkCancel,
    // all six bits give YesNoCancel, Yes|Ok gives Ok, and 0 gives Ok. Cancel|Retry|Ignore gives
    // the abort box.
    const std::pair<int, PopupButtons> cases[] = {
        {kOk, PopupButtons::Ok},
        {0, PopupButtons::Ok},
        {kOk | kCancel, PopupButtons::OkCancel},
        {kYes | kNo, PopupButtons::YesNo},
        {kYes | kNo | kCancel, PopupButtons::YesNoCancel},
        {kRetry | kCancel, PopupButtons::RetryCancel},
        {kCancel | kRetry | kIgnore, PopupButtons::AbortRetryIgnore},
        {kOk | kCancel | kYes | kNo | kRetry | kIgnore, PopupButtons::YesNoCancel},
        {kOk | kCancel | kRetry, PopupButtons::OkCancel},
        {kYes | kOk, PopupButtons::Ok},
    };
    for (const auto& [buttons, box] : cases) {
        EXPECT_EQ(popupBoxType(buttons), box) << buttons;
    }
}

TEST_F(PopupTest, ButtonsAreStoredAsOrderedKeywords) {
    // Keywords are written sorted alphabetically, not in bit order. Parsing ignores case and skips
    // empty and unknown entries, and " yes" with its leading blank is not recognised, so
    // "ok,,maybe, yes" yields only kOk.
    EXPECT_EQ(formatPopupButtons(kYes | kNo | kCancel), "cancel,no,yes");
    EXPECT_EQ(formatPopupButtons(0), "");
    EXPECT_EQ(parsePopupButtons("Retry,CANCEL"), kRetry | kCancel);
    EXPECT_EQ(parsePopupButtons("ok,,maybe, yes"), kOk);
    auto& action = popup({});
    ASSERT_EQ(action.SetPropertyByName("Buttons", "cancel,retry"), 0);
    // The icon keyword is accepted in any case and written in lower case ("Quest" becomes
    // "quest").
    ASSERT_EQ(action.SetPropertyByName("IconType", "Quest"), 0);
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find("<Buttons>cancel,retry</Buttons>"), std::string::npos) << text;
    EXPECT_NE(text.find("<IconType>quest</IconType>"), std::string::npos) << text;
}

TEST_F(PopupTest, ShowsTheExpandedBoxAndStoresTheButtonPressed) {
    store.setText("File", "daten.csv");
    auto& action = popup({.buttons = kCancel | kRetry,
                          .iconType = popup_icon::kWarning,
                          .text = "{File} fehlt",
                          .title = "Import"});
    action.SetPropertyByName("Qualifier", "Box");
    // The recording interface answers the next box with this queued answer.
    ui.popupAnswers.push_back(PopupAnswer::Retry);
    run(action);
    ASSERT_EQ(ui.popups.size(), 1u);
    // "{File}" is replaced from the store before the box is shown.
    EXPECT_EQ(ui.popups[0].text, "daten.csv fehlt");
    EXPECT_EQ(ui.popups[0].title, "Import");
    EXPECT_EQ(ui.popups[0].buttons, PopupButtons::RetryCancel);
    EXPECT_EQ(ui.popups[0].icon, PopupIcon::Warning);
    // The qualifier "Box" prefixes the stored result.
    EXPECT_EQ(store.textOf("Box.Button"), "RETRY");
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    // The run reports only the worker thread's start and end.
    EXPECT_EQ(ui.runInfoKeys(), (std::vector<std::string>{"ThreadBegin", "ThreadEnd"}));
}

TEST_F(PopupTest, AnswersMapToStoredTextsAndAbortCountsAsCancel) {
    const std::pair<PopupAnswer, std::string> cases[] = {
        {PopupAnswer::Abort, "CANCEL"},  {PopupAnswer::Cancel, "CANCEL"},
        {PopupAnswer::Ignore, "IGNORE"}, {PopupAnswer::Yes, "YES"},
        {PopupAnswer::No, "NO"},         {PopupAnswer::Ok, "OK"},
    };
    // Cancel, Retry and Ignore together produce the abort box. The same action runs once per case,
    // and each run overwrites "Button"; both Abort and Cancel store "CANCEL".
    auto& action = popup({.buttons = kCancel | kRetry | kIgnore});
    for (const auto& [answer, text] : cases) {
        ui.popupAnswers.push_back(answer);
        run(action);
        EXPECT_EQ(store.textOf("Button"), text);
    }
    EXPECT_EQ(ui.popups.back().buttons, PopupButtons::AbortRetryIgnore);
}

TEST_F(PopupTest, BlankTitleShowsTheCatalogueCaptionAndIconsFollowTheType) {
    const std::pair<std::string, PopupIcon> icons[] = {
        {"error", PopupIcon::Error}, {"info", PopupIcon::Information}, {"other", PopupIcon::None}};
    // A title of only blanks counts as blank, so the box shows the catalogue's [RUNINFO]
    // PopupTitle text.
    auto& action = popup({.title = "  "});
    for (const auto& [keyword, icon] : icons) {
        // An unknown keyword such as "other" gives no icon.
        action.SetPropertyByName("IconType", keyword);
        run(action);
        EXPECT_EQ(ui.popups.back().icon, icon) << keyword;
    }
    EXPECT_EQ(ui.popups.back().title, "Ravelin meldet");
}

TEST_F(PopupTest, InformationShowsTheMessageOnOneLine) {
    const std::vector<InfoRow> rows =
        popup({.text = "Zeile 1\r\nZeile 2\r\n\t", .title = "T"}).FillInfoList(catalogue);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (InfoRow{"PopupTitle", "T"}));
    EXPECT_EQ(rows[2], (InfoRow{"PopupMessage", "Zeile 1 Zeile 2"}));
}

TEST_F(PopupTest, BoxWithoutARunCountsAsOk) {
    // With no run attached there is no interface to ask, so the action stores OK without showing
    // anything.
    job.attachRun(nullptr);
    auto& action = popup({.buttons = kYes | kNo});
    run(action);
    EXPECT_TRUE(ui.popups.empty());
    EXPECT_EQ(store.textOf("Button"), "OK");
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

} // namespace
} // namespace ravelin
