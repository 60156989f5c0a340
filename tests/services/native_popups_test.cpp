#include "services/native/native_popups.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "platform/android/android_bridge.h"
#include "services/ads/ad_constants.h"
#include "services/android/internet_check.h"
#include "services/android/zq_notification_permission.h"
#include "services_fixture.h"
#include "state/prefs/pref_access.h"

namespace {

class NativePopupsTest : public services_test::ServicesTest {
  protected:
    // Runs before each test body, so _instance is set by the time Bridge() dereferences it.
    NativePopupsTest() { NativePopups::Bootstrap(engine()); }
    android::AndroidBridge& bridge() { return android::AndroidBridge::of(engine()); }
    // Gives a copy of the newest open dialog. A fatal assertion can't be used in a function that
    // returns a value, so a missing dialog is recorded as a failure and an empty record goes back.
    android::DialogRecord Open() {
        const auto dialog = bridge().newestOpenDialog();
        EXPECT_TRUE(dialog.has_value());
        return dialog.value_or(android::DialogRecord{});
    }
    NativePopups& Bridge() { return *NativePopups::_instance; }
    void Frame() { harness().frame(); }
};

TEST_F(NativePopupsTest, TheBootstrapMakesOneKeptBridgeObjectAndACopyDestroysItself) {
    // The fixture has already made the bridge, so this second call must leave it as it is.
    NativePopups::Bootstrap(engine());
    ASSERT_NE(NativePopups::_instance.get(), nullptr);
    EXPECT_EQ(Bridge().gameObject().name(), "NativePopupsBridgeGO");
    engine::GameObject& other = engine().createObject("Other");
    other.AddComponent<NativePopups>();
    Frame();
    EXPECT_FALSE(engine().findByName("Other"));
    EXPECT_EQ(Bridge().gameObject().name(), "NativePopupsBridgeGO");
}

// The id is the part before the first bar, unless that bar is the first character, when the whole
// payload is the id. A confirm is true only for exactly "OK", and a prompt is true for any text
// after the bar. So "abc|x|y" reaches abc with a false confirm and the prompt text "x|y".
TEST_F(NativePopupsTest, AnswerPayloadsSplitAtTheFirstBarAfterTheStart) {
    struct Case {
        const char* payload;
        const char* id;  // the request the answer reaches
        std::optional<bool> confirm;
        std::optional<std::pair<bool, std::string>> prompt;
    };
    const Case cases[] = {
        {"abc|OK", "abc", true, std::pair<bool, std::string>{true, "OK"}},
        {"abc|ok", "abc", false, std::pair<bool, std::string>{true, "ok"}},
        {"abc", "abc", false, std::pair<bool, std::string>{false, ""}},
        {"|OK", "|OK", false, std::pair<bool, std::string>{false, ""}},
        {"abc|", "abc", false, std::pair<bool, std::string>{false, ""}},
        {"abc|x|y", "abc", false, std::pair<bool, std::string>{true, "x|y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::optional<bool> confirmed;
        // The three slots hold the alert, confirm and prompt callbacks. An answer removes its
        // entry, so the id is stored again before the prompt is tried.
        NativePopups::_reqs[c.id] = {{}, [&](bool v) { confirmed = v; }, {}};
        Bridge().OnConfirmResult(c.payload);
        EXPECT_EQ(confirmed, c.confirm);
        std::optional<std::pair<bool, std::string>> prompted;
        NativePopups::_reqs[c.id] = {{}, {}, [&](bool v, const std::string& t) {
                                         prompted = std::pair<bool, std::string>{v, t};
                                     }};
        Bridge().OnPromptResult(c.payload);
        EXPECT_EQ(prompted, c.prompt);
        EXPECT_TRUE(NativePopups::_reqs.empty());
    }
}

TEST_F(NativePopupsTest, AnAnswerRunsItsActionOnceAndAFailingActionIsLogged) {
    int runs = 0;
    NativePopups::_reqs["abc"] = {[&] { ++runs; }, {}, {}};
    Bridge().OnAlertOk("abc");
    // The first answer took the entry out, so this one finds no request and is dropped.
    Bridge().OnAlertOk("abc");
    EXPECT_EQ(runs, 1);
    NativePopups::_reqs["bad"] = {[] { throw std::runtime_error("action failed"); }, {}, {}};
    // The exception stays inside the bridge and is logged. The entry is gone even so, and the
    // trailing bar does not become part of the id.
    Bridge().OnAlertOk("bad|");
    EXPECT_TRUE(log().contains(engine::LogLevel::Exception, "action failed"));
    EXPECT_TRUE(NativePopups::_reqs.empty());
}

TEST_F(NativePopupsTest, EachDialogIsBuiltOnTheUiThreadAndAnswersOnALaterFrame) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> show;
        const char* press;  // "ok", "cancel", "back"
        const char* input;
        android::DialogRecord expected;
        std::vector<std::string> answers;
    };
    auto alert = [](std::vector<std::string>& a) {
        NativePopups::ShowAlert("Title", "Message", "OK", [&a] { a.push_back("ok"); });
    };
    auto confirm = [](std::vector<std::string>& a) {
        NativePopups::ShowConfirm("Title", "Message", "Yes", "No",
                                  [&a](bool v) { a.push_back(v ? "true" : "false"); });
    };
    auto prompt = [](std::vector<std::string>& a) {
        NativePopups::ShowPrompt(
            "Name", "your name", "Save", "Skip",
            [&a](bool v, const std::string& t) { a.push_back((v ? "true " : "false ") + t); });
    };
    android::DialogRecord alertShape;
    alertShape.title = "Title";
    alertShape.message = "Message";
    alertShape.cancelable = false;
    alertShape.hasPositive = true;
    alertShape.positiveText = "OK";
    // Each shape starts as a copy of the one before and changes only what differs, so an edit to
    // alertShape carries into both others.
    android::DialogRecord confirmShape = alertShape;
    confirmShape.cancelable = true;
    confirmShape.positiveText = "Yes";
    confirmShape.hasNegative = true;
    confirmShape.negativeText = "No";
    android::DialogRecord promptShape = confirmShape;
    promptShape.title = "Name";
    // A prompt sends no message. Its second argument becomes the hint of the text field.
    promptShape.message.reset();
    promptShape.hint = "your name";
    promptShape.positiveText = "Save";
    promptShape.negativeText = "Skip";
    const Case cases[] = {
        {"alert ok", alert, "ok", nullptr, alertShape, {"ok"}},
        {"alert back does nothing", alert, "back", nullptr, alertShape, {}},
        {"confirm yes", confirm, "ok", nullptr, confirmShape, {"true"}},
        {"confirm no", confirm, "cancel", nullptr, confirmShape, {"false"}},
        {"confirm back never answers", confirm, "back", nullptr, confirmShape, {}},
        {"prompt with text", prompt, "ok", "Kim", promptShape, {"true Kim"}},
        {"prompt empty", prompt, "ok", nullptr, promptShape, {"true "}},
        {"prompt skipped", prompt, "cancel", "Kim", promptShape, {"false "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what earlier cases left open, or newestOpenDialog would find an old dialog before
        // the new one is built. Back closes a cancelable dialog, but an alert ignores it and needs
        // the positive click.
        for (auto open = bridge().newestOpenDialog(); open; open = bridge().newestOpenDialog()) {
            bridge().pressBackOrTouchOutside(open->id);
            bridge().clickPositive(open->id);
        }
        // Drops requests that were never answered. Their callbacks refer to the previous round's
        // answers vector, which no longer exists, and the clicks just above may still deliver an
        // answer on the next frame.
        NativePopups::_reqs.clear();
        std::vector<std::string> answers;
        c.show(answers);
        EXPECT_FALSE(bridge().newestOpenDialog().has_value());  // built at the end of the frame
        Frame();
        const android::DialogRecord shown = Open();
        EXPECT_EQ(shown.title, c.expected.title);
        EXPECT_EQ(shown.message, c.expected.message);
        EXPECT_EQ(shown.hint, c.expected.hint);
        EXPECT_EQ(shown.cancelable, c.expected.cancelable);
        EXPECT_EQ(shown.positiveText, c.expected.positiveText);
        EXPECT_EQ(shown.hasNegative, c.expected.hasNegative);
        EXPECT_EQ(shown.negativeText, c.expected.negativeText);
        // Building the dialog must release its Java handles again, and so must the click, checked
        // at the end.
        EXPECT_EQ(bridge().liveHandles(), 0);
        if (c.input) {
            bridge().setEnteredText(shown.id, c.input);
        }
        const std::string press = c.press;
        if (press == "ok") {
            bridge().clickPositive(shown.id);
        } else if (press == "cancel") {
            bridge().clickNegative(shown.id);
        } else {
            bridge().pressBackOrTouchOutside(shown.id);
        }
        EXPECT_TRUE(answers.empty());  // the main thread hears at the next frame
        Frame();
        EXPECT_EQ(answers, c.answers);
        // Back sends no answer, so those two cases leave their request stored. The others leave
        // the map empty.
        EXPECT_EQ(NativePopups::_reqs.size(), c.answers.empty() ? 1u : 0u);
        EXPECT_EQ(bridge().liveHandles(), 0);
    }
}

TEST_F(NativePopupsTest, AFailingDismissAfterAClickIsIgnored) {
    bool answered = false;
    NativePopups::ShowAlert("T", "M", "OK", [&] { answered = true; });
    Frame();
    // Set only once the dialog is open. The answer must still arrive, and the dismiss error must
    // not reach the log.
    bridge().setDismissFails(true);
    bridge().clickPositive(Open().id);
    Frame();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(log().contains(engine::LogLevel::Exception, "AlertDialog.dismiss failed"));
}

TEST_F(NativePopupsTest, ToastsPrintTheirLength) {
    std::vector<std::string> printed;
    bridge().setListener([&](const std::string& line) { printed.push_back(line); });
    NativePopups::ShowToast("Saved", false);
    NativePopups::ShowToast("Saved for good", true);
    NativePopups::ShowAlert("No Internet Connection", "Check", "Try Again", [] {});
    Frame();
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "toast \"Saved\" short", "toast \"Saved for good\" long",
                           "dialog \"No Internet Connection\" \"Check\" [Try Again]"}));
    // The toasts stored nothing, so the single entry belongs to the alert, under a 32-character
    // id. The size test comes first because begin() may not be dereferenced on an empty map.
    EXPECT_TRUE(NativePopups::_reqs.size() == 1 && NativePopups::_reqs.begin()->first.size() == 32);
}

TEST_F(NativePopupsTest, TheInternetCheckHoldsThePlayerWhileOfflineAndPollsEachFrameOnline) {
    // Set before the component starts, so that its first check already finds no network.
    engine().device().reachability = engine::NetworkReachability::None;
    engine::GameObject& scene = engine().createObject("Check");
    InternetCheck& check = scene.AddComponent<InternetCheck>();
    Frame();  // Start
    Frame();  // the delayed check
    Frame();
    ASSERT_TRUE(bridge().newestOpenDialog().has_value());
    EXPECT_EQ(Open().title, "No Internet Connection");
    EXPECT_EQ(Open().message, "Check Your Internet Connection And Try Again.");
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "No internet connection"));

    bridge().clickPositive(Open().id);  // still offline: a fresh alert
    Frame();
    Frame();
    // The list keeps closed dialogs too: the answered alert and its replacement make 2. The same
    // count after 30 online frames shows that polling opened no more.
    EXPECT_EQ(bridge().dialogs().size(), 2u);
    ASSERT_TRUE(bridge().newestOpenDialog().has_value());

    engine().device().reachability = engine::NetworkReachability::CarrierData;
    bridge().clickPositive(Open().id);
    Frame();
    Frame();
    EXPECT_FALSE(bridge().newestOpenDialog().has_value());
    // Once online, the check schedules itself again rather than stopping, which is how it notices
    // the later loss of network.
    EXPECT_TRUE(check.IsInvoking("Internet"));
    harness().frames(30);
    EXPECT_EQ(bridge().dialogs().size(), 2u);
    EXPECT_TRUE(check.IsInvoking("Internet"));

    // Offline again, then the scene goes before the player answers: the late answer is logged.
    engine().device().reachability = engine::NetworkReachability::None;
    Frame();
    Frame();
    ASSERT_TRUE(bridge().newestOpenDialog().has_value());
    // The alert belongs to the bridge object, which is kept, so it stays open after the scene
    // object goes. Its callback then fails on the destroyed component, and the bridge removes the
    // request and logs the exception.
    engine().destroy(scene);
    Frame();
    bridge().clickPositive(Open().id);
    Frame();
    EXPECT_TRUE(NativePopups::_reqs.empty());
    EXPECT_TRUE(log().count(engine::LogLevel::Exception) > 0);
}

TEST_F(NativePopupsTest, TheNotificationPromptAsksOnTheFirstAndEveryFifthCountedStart) {
    struct Case {
        int sdk;
        int countBefore;
        bool granted;
        int countAfter;
        bool asks;
    };
    // The count before the start decides: multiples of five ask, so 0, 5 and 10 do, while 4
    // becomes 5 without asking. A permission already granted still counts the start, 0 to 1, but
    // asks nothing. Below sdk 33 nothing is counted.
    const Case cases[] = {
        {33, 0, false, 1, true},  {33, 1, false, 2, false},  {33, 4, false, 5, false},
        {33, 5, false, 6, true},  {33, 10, false, 11, true}, {33, 0, true, 1, false},
        {32, 0, false, 0, false}, {34, 7, false, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sdk " + std::to_string(c.sdk) + " count " + std::to_string(c.countBefore));
        // This static flag is set by a case that asks, so it is cleared for the next one.
        AdConstants::IsAdWasShowing = false;
        engine().device().sdkInt = c.sdk;
        engine().device().permissions["android.permission.POST_NOTIFICATIONS"] = c.granted;
        SetPref(engine().prefs(), PrefKeys::PremissionCount, c.countBefore);
        // The cases share one engine and its request list keeps growing, so only the increase over
        // this size is checked.
        const std::size_t requests = bridge().permissionRequests().size();
        engine().createObject("Notify").AddComponent<ZQ_NotificationPermission>();
        Frame();
        EXPECT_EQ(GetPref(engine().prefs(), PrefKeys::PremissionCount), c.countAfter);
        ASSERT_EQ(bridge().permissionRequests().size(), requests + (c.asks ? 1 : 0));
        EXPECT_EQ(AdConstants::IsAdWasShowing, c.asks);
        if (c.asks) {
            const auto& request = bridge().permissionRequests().back();
            EXPECT_EQ(request.permissions,
                      (std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"}));
            EXPECT_EQ(request.requestCode, 0);
        }
    }
}

}  // namespace
