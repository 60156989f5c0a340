/*
 * Checks the Android bridge on a simulated device: runnables, dialogs, permissions and system
 * facts. Work posted through an Activity is held until frame(), then runs on a UI thread separate
 * from the test's thread. Dialogs are therefore built inside a runnable and afterwards addressed
 * by their id from the test thread, which plays the user's clicks. Results come back through
 * captured variables and listener fields, so a frame has to pass between posting the work and
 * reading them.
 */
#include "platform/android/android_bridge.h"

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "support/engine_test.h"

namespace {

// Records each button code and the thread of the latest click. It also dismisses the dialog
// itself, which the button cases count on when they expect it closed.
class Counting : public android::DialogOnClickListener {
  public:
    void onClick(android::AlertDialog& dialog, int which) override {
        clicks.push_back(which);
        thread = std::this_thread::get_id();
        dialog.dismiss();
    }
    std::vector<int> clicks;
    // Before the first click this is a default id, which equals no running thread. Comparing it
    // with the test's thread means something only once a click has been recorded.
    std::thread::id thread;
};

class AndroidBridgeTest : public testsupport::EngineTest {
  protected:
    android::AndroidBridge& bridge() { return android::AndroidBridge::of(engine()); }

    // A dialog built on the UI thread as the game builds one; returns its id.
    int ShowDialog(bool cancelable, std::shared_ptr<Counting> listener) {
        int id = 0;
        const android::Activity activity = bridge().currentActivity();
        // The id is captured by reference and belongs to the caller's stack. That holds because
        // the frame() below runs the lambda before ShowDialog returns; the activity and the
        // listener are copied in.
        activity.runOnUiThread([activity, cancelable, listener, &id] {
            android::AlertDialogBuilder builder(activity);
            builder.setTitle("T").setMessage("M").setCancelable(cancelable);
            // One listener serves both buttons, so the code passed to onClick is what tells Yes
            // from No.
            builder.setPositiveButton("Yes", listener).setNegativeButton("No", listener);
            android::AlertDialog dialog = builder.create();
            dialog.show();
            id = dialog.id();
        });
        // Without this frame the dialog would not exist yet and the returned id would still be 0.
        frame();
        return id;
    }
};

TEST_F(AndroidBridgeTest, RunnablesWaitForTheFrameAndRunInOrderOnTheirOwnThread) {
    std::vector<int> order;
    std::thread::id ran;
    const android::Activity activity = bridge().currentActivity();
    // Both runnables are posted before any frame, so their order in the result comes from the
    // queue and not from when frames ran.
    activity.runOnUiThread([&] { order.push_back(1); });
    activity.runOnUiThread([&] {
        order.push_back(2);
        ran = std::this_thread::get_id();
    });
    // Posting must not run the work inline. After one frame both entries are there, so a single
    // frame drains more than one runnable.
    EXPECT_TRUE(order.empty());
    frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(ran, std::this_thread::get_id());
}

TEST_F(AndroidBridgeTest, WidgetsRefuseTheMainThread) {
    // The builder is created directly on the test's thread, outside any runnable. The refusal has
    // to show twice: as an exception to the caller and as an error in the log.
    EXPECT_THROW(android::AlertDialogBuilder builder(bridge().currentActivity()),
                 engine::EngineError);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "AlertDialog.Builder may only be called on the Android UI thread."));
}

TEST_F(AndroidBridgeTest, ClicksReachTheListenerOnTheUiThreadAndBackOnlyClosesCancelableDialogs) {
    // One row per way to close a dialog. An empty clicks list means the listener must not hear of
    // it, and stillOpen tells whether the dialog survives the action.
    struct Case {
        const char* name;
        bool cancelable;
        const char* action;
        std::vector<int> clicks;
        bool stillOpen;
    };
    // The two button rows differ in cancelable as well, which must not matter to them. For the two
    // back rows it is the deciding value: true closes the dialog, false leaves it open.
    const Case cases[] = {
        {"positive", false, "positive", {android::BUTTON_POSITIVE}, false},
        {"negative", true, "negative", {android::BUTTON_NEGATIVE}, false},
        {"back on a cancelable dialog", true, "back", {}, false},
        {"back on a fixed dialog", false, "back", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto listener = std::make_shared<Counting>();
        const int id = ShowDialog(c.cancelable, listener);
        if (std::string(c.action) == "positive") {
            bridge().clickPositive(id);
        } else if (std::string(c.action) == "negative") {
            bridge().clickNegative(id);
        } else {
            bridge().pressBackOrTouchOutside(id);
        }
        EXPECT_EQ(listener->clicks, c.clicks);
        // Skipped for the back rows, where the listener was never called and its thread id would
        // differ from this one without proving anything.
        if (!c.clicks.empty()) {
            EXPECT_NE(listener->thread, std::this_thread::get_id());
        }
        // There may be no open dialog at all, so the value is tested before its id is compared
        // with the one just shown.
        const auto open = bridge().newestOpenDialog();
        EXPECT_EQ(open.has_value() && open->id == id, c.stillOpen);
        // Reached after back on the fixed dialog. Clicking Yes closes it through the listener's
        // dismiss, so that it is not left behind for the handle count below.
        if (open) {
            bridge().clickPositive(open->id);  // close it for the next case
        }
    }
    // After four dialogs the count of live handles must be back at zero, so closing a dialog also
    // has to release what was created for it.
    EXPECT_EQ(bridge().liveHandles(), 0);
}

TEST_F(AndroidBridgeTest, AFailingListenerIsLoggedAndTheUiThreadGoesOn) {
    // The override is private but still reachable, because the call goes through the base class.
    // An exception that escaped the thread's function would end the whole process, so it has to be
    // caught on the UI thread.
    class Throwing : public android::DialogOnClickListener {
        void onClick(android::AlertDialog&, int) override { throw std::runtime_error("boom"); }
    };
    int id = 0;
    const android::Activity activity = bridge().currentActivity();
    activity.runOnUiThread([activity, &id] {
        android::AlertDialogBuilder builder(activity);
        builder.setTitle("T").setPositiveButton("Yes", std::make_shared<Throwing>());
        android::AlertDialog dialog = builder.create();
        dialog.show();
        id = dialog.id();
    });
    frame();
    bridge().clickPositive(id);
    // The log entry carries the exception's own text, "boom", after a fixed prefix.
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Exception, "A dialog's click listener failed: boom"));
    // A second runnable proves that the UI thread is still taking work; the log entry alone would
    // not show that.
    bool ranAfter = false;
    activity.runOnUiThread([&] { ranAfter = true; });
    frame();
    EXPECT_TRUE(ranAfter);
}

TEST_F(AndroidBridgeTest, SystemFactsFollowTheDevice) {
    engine().device().sdkInt = 33;
    engine().device().permissions["android.permission.POST_NOTIFICATIONS"] = false;
    engine().device().installedPackages = {"com.example.a"};
    engine().screen().density = 3.0f;
    const android::Activity activity = bridge().currentActivity();
    EXPECT_EQ(bridge().SDK_INT(), 33);
    // -1 and 0 are Android's codes for denied and granted. CAMERA was never entered in the
    // permission map, so a permission without an entry reads as granted.
    EXPECT_EQ(bridge().checkSelfPermission(activity, "android.permission.POST_NOTIFICATIONS"), -1);
    EXPECT_EQ(bridge().checkSelfPermission(activity, "android.permission.CAMERA"), 0);
    ASSERT_EQ(bridge().getInstalledPackages(0).size(), 1u);
    EXPECT_EQ(bridge().getInstalledPackages(0)[0].packageName, "com.example.a");
    EXPECT_FLOAT_EQ(bridge().displayDensity(), 3.0f);
}

TEST_F(AndroidBridgeTest, APermissionRequestIsPrintedAndAnsweredAtTheNextFrameWithTheState) {
    std::vector<std::string> printed;
    bridge().setListener([&](const std::string& line) { printed.push_back(line); });
    // Starts as denied and is switched to granted after the request, so that the answer shows
    // which moment it was read at.
    engine().device().permissions["android.permission.WRITE_EXTERNAL_STORAGE"] = false;
    std::vector<std::string> answers;
    bridge().requestPermissions(
        {"android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.CAMERA"},
        {[&](const std::string& p) { answers.push_back("granted " + p); },
         [&](const std::string& p) { answers.push_back("denied " + p); }});
    // The request lines are already printed before any frame runs, one for each permission in the
    // order asked, while the answers are still outstanding.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "permission request android.permission.WRITE_EXTERNAL_STORAGE code=0",
                           "permission request android.permission.CAMERA code=0"}));
    EXPECT_TRUE(answers.empty());
    // Changed between the request and the frame. The "granted" answer below shows that the state
    // is read when the answer is delivered, not when the permission was asked for.
    engine().device().permissions["android.permission.WRITE_EXTERNAL_STORAGE"] = true;
    frame();
    EXPECT_EQ(answers,
              (std::vector<std::string>{"granted android.permission.WRITE_EXTERNAL_STORAGE",
                                        "granted android.permission.CAMERA"}));
}

}  // namespace
