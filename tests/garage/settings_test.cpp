// The garage's settings panel, its messages and prompt chains, the exit prompt and the
// storage-permission flow, on the shipped garage scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customise_helpers.h"
#include "engine/base/device.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scenes.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/tweener.h"
#include "garage/ask_permission_button.h"

namespace {

using garage_test::Click;
using garage_test::GarageScene;
using garage_test::Shown;
using garage_test::Text;
using M = MainGarageManager;

// Opens the shipped garage scene, works its panels by clicks or direct calls, and checks the
// stored preferences, which panels are shown, and the quit, address and scene-load requests the
// engine records. Settings buttons write a preference and update their own marks or labels at
// once. Prompts swap one card for the next. A permission request is answered a frame later: a
// refusal raises a stored counter, and a grant leads through a thanks panel and a fade to a
// reload.
constexpr const char* kStorage = AskPermissionButton::STORAGE_PERMISSION;

// Lets two frames pass so that the garage has started up before it is used. Preferences that must
// be seen at opening have to be written before this call.
void OpenGarage(GarageScene& s) {
    s.Open();
    s.frames(2);
}

// A finger's click on an element whose behaviours take the click message themselves.
void Tap(GarageScene& s, std::string_view path) {
    s.Find(path).SendMessage("OnClick");
}

// Checks that a quick second click is not lost: the panel may still be fading in, but its buttons
// must already respond one frame after it opens.
TEST(SettingsPanel, OpensUnderThePressAndTakesAClickInItsFirstFrame) {
    GarageScene s;
    OpenGarage(s);
    EXPECT_FALSE(Shown(s, "GarageUI/Settings"));
    Click(s, "GarageUI/TopBar/SettingsButton");
    EXPECT_TRUE(Shown(s, "GarageUI/Settings"));
    // The settings panel is tracked apart from currentMenu, since it lies over whichever menu is
    // open.
    EXPECT_EQ(s.garage().currentAltMenu, "SettingsMenu");
    // A start delay would keep the panel fully faded during the first frame, and the click below
    // would then find nothing to hit.
    EXPECT_EQ(s.Find("GarageUI/Settings").component<engine::TweenAlpha>()->startDelay, 0.0f);
    s.frames(1);
    EXPECT_FALSE(engine::isFadedOut(s.Find("GarageUI/Settings/MileButton")));
    Click(s, "GarageUI/Settings/MileButton");
    EXPECT_EQ(s.prefs().getString("DistanceUnit"), "Mile");
    EXPECT_EQ(s.Errors(), 0u);
}

// Levels are 0, 1 and 2 for low, medium and high. Each case starts from a fresh scene, so a mark
// left by the previous choice cannot hide a missing one.
TEST(SettingsPanel, AGraphicsButtonStoresItsLevelAndShowsOnlyItsMark) {
    struct Case {
        const char* button;
        int level;
    };
    // In order of level, so the index in this array is also the stored number.
    const char* marks[] = {"LowGraphicsButton", "MediumGraphicsButton", "HighGraphicsButton"};
    for (const Case c : {Case{"HighGraphicsButton", 2}, Case{"LowGraphicsButton", 0},
                         Case{"MediumGraphicsButton", 1}}) {
        SCOPED_TRACE(c.button);
        GarageScene s;
        OpenGarage(s);
        s.garage().OpenSettings();
        const std::string unit = s.prefs().getString("DistanceUnit");
        Click(s, std::string("GarageUI/Settings/") + c.button);
        EXPECT_EQ(s.prefs().getInt("CurrentGraphicsLevel"), c.level);
        for (int level = 0; level < 3; ++level) {
            // Checks the three marks against the chosen level: one has to be on and the other two
            // off.
            EXPECT_EQ(Shown(s, std::string("GarageUI/Settings/") + marks[level] + "/Mark"),
                      level == c.level)
                << marks[level];
        }
        // Nothing else changes.
        EXPECT_EQ(s.prefs().getString("DistanceUnit"), unit);
        EXPECT_FALSE(s.prefs().hasKey("CurrentControllerType"));
    }
}

// The position in the array is the stored type: 0 for arrows, 1 for steering and 2 for tilt.
TEST(SettingsPanel, AControllerButtonStoresItsTypeAndColoursOnlyItself) {
    const char* buttons[] = {"ArrowsButton", "SteeringButton", "TiltButton"};
    for (int chosen : {2, 0, 1}) {
        SCOPED_TRACE(buttons[chosen]);
        GarageScene s;
        OpenGarage(s);
        s.garage().OpenSettings();
        Click(s, std::string("GarageUI/Settings/") + buttons[chosen]);
        EXPECT_EQ(s.prefs().getInt("CurrentControllerType"), chosen);
        for (int type = 0; type < 3; ++type) {
            const engine::Color shown = s.Find(std::string("GarageUI/Settings/") + buttons[type])
                                            .component<engine::UiButton>()
                                            ->defaultColor;
            // The choice is shown by the button's resting colour. Each button has to be set again
            // on a click, or the previously chosen one would stay highlighted.
            EXPECT_EQ(shown, type == chosen ? s.garage().activeButtonColor
                                            : s.garage().deactiveButtonColor)
                << buttons[type];
        }
    }
}

// The unit has three spellings: "Mile" in the store, "MI" in the shared static and "MPH" on the
// speed label. Code that compares units has to use the right one.
TEST(SettingsPanel, UnitsSetTheLabelsTheStoreAndTheDistanceFactor) {
    GarageScene s;
    // The distance is stored in kilometres and only converted for display, so changing the unit
    // must not change it. It is set before the garage opens.
    s.prefs().setFloat("010TotalDrive", 1000.0f);
    OpenGarage(s);
    M& g = s.garage();
    Click(s, "GarageUI/TopBar/SettingsButton");
    Click(s, "GarageUI/Settings/MileButton");
    // Shows the car again, so that its distance label is written with the new factor.
    g.UpdateShowingCar(0);
    EXPECT_EQ(s.prefs().getString("DistanceUnit"), "Mile");
    EXPECT_EQ(TheManager::currentDistanceUnit, "MI");
    EXPECT_EQ(Text(s, "GarageUI/KMHLabel"), "MPH");
    EXPECT_FLOAT_EQ(g.mileMultiplier, 0.621371f);
    // 1000 x 0.621371 = 621.371, shown without decimals.
    EXPECT_EQ(g.totalDriveLabel->text, "621");
    Click(s, "GarageUI/Settings/KmButton");
    g.UpdateShowingCar(0);
    EXPECT_EQ(s.prefs().getString("DistanceUnit"), "KM");
    EXPECT_EQ(TheManager::currentDistanceUnit, "KM");
    EXPECT_EQ(Text(s, "GarageUI/KMHLabel"), "KMH");
    EXPECT_EQ(g.mileMultiplier, 1.0f);
    EXPECT_EQ(g.totalDriveLabel->text, "1,000");
}

// An unknown unit falls back to kilometres on screen.
TEST(SettingsPanel, TheStoredUnitIsAppliedWhenTheGarageOpensAndAStrangeOneIsNot) {
    struct Case {
        const char* stored;
        const char* label;
        float factor;
    };
    for (const Case c :
         {Case{"KM", "KMH", 1.0f}, Case{"Mile", "MPH", 0.621371f}, Case{"Yard", "KMH", 1.0f}}) {
        SCOPED_TRACE(c.stored);
        GarageScene s;
        s.prefs().setInt("GameStatus", 1);
        s.prefs().setString("DistanceUnit", c.stored);
        OpenGarage(s);
        EXPECT_EQ(Text(s, "GarageUI/KMHLabel"), c.label);
        EXPECT_FLOAT_EQ(s.garage().mileMultiplier, c.factor);
        // The stored text stays as it was, even for "Yard": opening the garage reads the unit but
        // does not correct it.
        EXPECT_EQ(s.prefs().getString("DistanceUnit"), c.stored);
    }
}

TEST(SettingsPanel, TheCameraSliderMapsOntoTheChaseCameraFactor) {
    GarageScene s;
    s.prefs().setInt("GameStatus", 1);
    // The stored factor belongs to a slider at its far end, so the check below can tell whether
    // the slider was placed from it.
    s.prefs().setFloat("CarViewDistanceMultiplier", 1.15f);
    OpenGarage(s);
    engine::UiSlider& slider = *s.garage().cameraViewDistanceSlider;
    // Not placed from the store: the scene's value stays.
    EXPECT_FLOAT_EQ(slider.value(), 0.4f);
    struct Case {
        float value;
        float factor;
    };
    // The first three points fit 0.9 + 0.25 x slider: 0.4 gives the neutral 1.0, 0 gives 0.9 and 1
    // gives 1.15. A value of 2 is held to the end of the slider and gives 1.15 again.
    for (const Case c :
         {Case{0.4f, 1.0f}, Case{0.0f, 0.9f}, Case{1.0f, 1.15f}, Case{2.0f, 1.15f}}) {
        SCOPED_TRACE(c.value);
        // None of the cases uses 0.5, so each setValue below is a real change. Without this step
        // the first case would set the 0.4 the slider already has.
        slider.setValueWithoutNotify(0.5f);
        slider.setValue(c.value);
        EXPECT_FLOAT_EQ(s.prefs().getFloat("CarViewDistanceMultiplier"), c.factor);
    }
}

// The steps and cards are given as member pointers, so one loop can call each step and look at the
// two cards it should swap.
TEST(Prompts, EachChainStepShowsItsCardAndHidesTheOneItCameFrom) {
    using Card = engine::Handle<engine::GameObject> M::*;
    struct Case {
        const char* name;
        void (M::*step)();
        Card shown;
        Card hidden;
    };
    const Case cases[] = {
        {"EnyingButton", &M::EnyingButton, &M::enyingPivot, &M::askForEnyingPivot},
        {"NotEnyingButton", &M::NotEnyingButton, &M::notEnyingPivot, &M::askForEnyingPivot},
        {"ReviewButton", &M::ReviewButton, &M::enyingFollowPivot, &M::enyingPivot},
        {"NoReviewButton", &M::NoReviewButton, &M::enyingFollowPivot, &M::enyingPivot},
        {"OpenFacebookFromWindow", &M::OpenFacebookFromWindow, &M::thanksForEnyingPivot,
         &M::enyingFollowPivot},
        {"OpenTwitterFromWindow", &M::OpenTwitterFromWindow, &M::thanksForEnyingPivot,
         &M::enyingFollowPivot},
        {"OpenFacebookFromWindowAsk", &M::OpenFacebookFromWindowAsk, &M::thanksForFollowingPivot,
         &M::askForFollowingPivot},
        {"OpenTwitterFromWindowAsk", &M::OpenTwitterFromWindowAsk, &M::thanksForFollowingPivot,
         &M::askForFollowingPivot},
    };
    GarageScene s;
    OpenGarage(s);
    M& g = s.garage();
    // The cards lie under two parents. Both must be active, because the check for the shown card
    // looks at the whole hierarchy.
    g.askForEnyingParent->SetActive(true);
    g.AskForFollowing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& shown = *(g.*c.shown);
        engine::GameObject& hidden = *(g.*c.hidden);
        // Several steps lead to the same card, so both cards are first put in the opposite state.
        // Otherwise an earlier step's result could pass for this one's.
        shown.SetActive(false);
        hidden.SetActive(true);
        (g.*c.step)();
        EXPECT_TRUE(shown.activeInHierarchy());
        // Looks at the card's own switch, because a hidden parent would also make it inactive in
        // the hierarchy.
        EXPECT_FALSE(hidden.activeSelf());
        // The entrance: faded in from (nearly) nothing and sliding into place.
        EXPECT_LT(shown.component<engine::UiPanel>()->alpha, 0.1f);
        EXPECT_TRUE(shown.component<engine::TweenAlpha>()->enabled());
        EXPECT_TRUE(shown.component<engine::TweenPosition>()->enabled());
    }
    // The steps move only between cards: neither the review step nor the social ones open a page.
    EXPECT_TRUE(s.engine().application().openedUrls().empty());
    EXPECT_EQ(s.Errors(), 0u);
}

// Checks the two closing calls, which have to hide their own prompt as well as the blur behind it.
TEST(Prompts, OpeningTheFollowPromptAndClosingBothSwitchTheBlurOff) {
    GarageScene s;
    OpenGarage(s);
    M& g = s.garage();
    g.AskForFollowing();
    EXPECT_TRUE(Shown(s, "GarageUI/FollowPrompt"));
    EXPECT_TRUE(g.askForFollowingPivot->component<engine::TweenPosition>()->enabled());
    g.askForEnyingParent->SetActive(true);
    for (auto close : {&M::DisableEnyingAsk, &M::DisableFollowAsk}) {
        // Switched on again for each call, so the second one cannot pass on the work of the first.
        g.blurEffect->setEnabled(true);
        (g.*close)();
        EXPECT_FALSE(g.blurEffect->enabled());
    }
    EXPECT_FALSE(Shown(s, "GarageUI/EnjoyPrompt"));
    EXPECT_FALSE(Shown(s, "GarageUI/FollowPrompt"));
    EXPECT_TRUE(s.engine().application().openedUrls().empty());
}

TEST(Messages, TheMessageBoxOpensScaledUpAndClosesByItsFade) {
    GarageScene s;
    OpenGarage(s);
    M& g = s.garage();
    g.OpenMessage("Saved.");
    EXPECT_TRUE(Shown(s, "GarageUI/MessageBox"));
    EXPECT_EQ(g.messageLabel->text, "Saved.");
    // The box is opaque at once and its entrance is a change of scale only. The fade belongs to
    // closing.
    EXPECT_EQ(g.messageParent->component<engine::UiPanel>()->alpha, 1.0f);
    EXPECT_TRUE(g.messagePivot->component<engine::TweenScale>()->enabled());
    Click(s, "GarageUI/MessageBox/Pivot/OkButton");
    // The OK button starts a fade, and the box is switched off only when that ends, so frames have
    // to pass before the check.
    s.frames(30);
    EXPECT_FALSE(Shown(s, "GarageUI/MessageBox"));

    g.newCareerCreatedParent->SetActive(true);
    // Closing the new-career card this way goes on to the test-car message, while the Disable call
    // further down closes it and says nothing.
    g.CloseCareerCreatedParent();
    EXPECT_EQ(g.messageLabel->text,
              "  This is your test car to help you start driving. Complete the available "
              "challenges and drive to the Car Shop to buy your first car. Good luck!");
    EXPECT_TRUE(Shown(s, "GarageUI/MessageBox"));
    EXPECT_FALSE(Shown(s, "GarageUI/CareerCreated"));
    g.newCareerCreatedParent->SetActive(true);
    // The message is closed first. If the next call opened it again, the last check would see it.
    // Unlike the OK button, this call hides the box at once.
    g.DisableMessage();
    g.DisableCareerCreatedParent();
    EXPECT_FALSE(Shown(s, "GarageUI/CareerCreated"));
    EXPECT_FALSE(Shown(s, "GarageUI/MessageBox"));

    g.MainWarning("Not enough cash");
    EXPECT_TRUE(Shown(s, "GarageUI/WarningBox"));
    EXPECT_EQ(g.mainWarningLabel->text, "Not enough cash");
    Tap(s, "GarageUI/WarningBox/OkButton");
    EXPECT_FALSE(Shown(s, "GarageUI/WarningBox"));
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(Leaving, TheExitPromptAsksThenQuitsAndPrivacyOpensItsPage) {
    GarageScene s;
    OpenGarage(s);
    const engine::ApplicationInfo& app = s.engine().application();
    s.garage().OpenSettings();
    Click(s, "GarageUI/Settings/ExitButton");
    EXPECT_TRUE(Shown(s, "GarageUI/ExitConfirmation"));
    EXPECT_TRUE(s.garage().exitGamePivot->component<engine::TweenScale>()->enabled());
    Tap(s, "GarageUI/ExitConfirmation/NoButton");
    EXPECT_FALSE(Shown(s, "GarageUI/ExitConfirmation"));
    EXPECT_FALSE(app.quitRequested());
    Click(s, "GarageUI/Settings/ExitButton");
    Click(s, "GarageUI/ExitConfirmation/YesButton");
    // The quit is only recorded, so the scene goes on and the privacy button can be tested after
    // it.
    EXPECT_EQ(app.quitRequestCount(), 1);

    Click(s, "GarageUI/Settings/PrivacyButton");
    // Asserted because the next line reads the first entry, which an empty list does not have.
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(app.openedUrls()[0], s.garage().privacyPolicyUrl);
    EXPECT_FALSE(s.garage().privacyPolicyUrl.empty());
    // With no address set nothing opens, and the fault is logged.
    s.garage().privacyPolicyUrl.clear();
    s.garage().OpenPrivacyPolicy();
    EXPECT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(s.Errors(), 1u);
}

// The storage flow on the Android stand-in, which answers at the next frame.
class StoragePermission : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenGarage(s);
        // Added after the garage has opened, so the list holds only later loads and not the first
        // one.
        s.engine().scenes().addChangeListener(
            [this](const std::string& name, int) { loads.push_back(name); });
    }
    // Sets the answer the device will give; it does not ask for anything itself.
    void Refuse() { s.engine().device().permissions[kStorage] = false; }
    // The count lives in the preferences, so it would outlast a reload of the scene.
    int Denied() { return s.prefs().getInt("DeniedPermission"); }
    bool Panel(engine::Handle<engine::GameObject> M::*panel) {
        return (s.garage().*panel)->activeInHierarchy();
    }

    GarageScene s;
    std::vector<std::string> loads;
};

// The answer depends on who asked: a refusal after the player's button shows the denied panel, one
// after the garage's own request shows the ask panel. Only one of the two is shown at a time,
// inside the same window.
TEST_F(StoragePermission, ARefusalCountsAndShowsTheDeniedOrTheAskPanel) {
    Refuse();
    s.garage().OpenSettings();
    Tap(s, "GarageUI/Settings/StoragePermissionButton");
    // Still 0 because the answer arrives at the next frame and not within the tap.
    EXPECT_EQ(Denied(), 0);
    s.frames(1);
    EXPECT_EQ(Denied(), 1);
    EXPECT_TRUE(Panel(&M::permissionDeniedParent));
    EXPECT_FALSE(Panel(&M::permissionAskParent));
    EXPECT_TRUE(Panel(&M::permissionRequiredWindowParent));

    s.garage().StartRoutine("AskPermissionCoroutine");
    // The routine waits before it asks: nothing has been counted after 0.15 s, and the refusal is
    // there by 0.35 s.
    s.frames(15, 0.01f);
    EXPECT_EQ(Denied(), 1);
    s.frames(20, 0.01f);
    EXPECT_EQ(Denied(), 2);
    EXPECT_TRUE(Panel(&M::permissionAskParent));
    EXPECT_FALSE(Panel(&M::permissionDeniedParent));
    EXPECT_TRUE(Panel(&M::permissionRequiredWindowParent));

    // The window's own button asks again as the player.
    Tap(s, "GarageUI/PermissionWindow/AskButton");
    s.frames(1);
    EXPECT_EQ(Denied(), 3);
    EXPECT_TRUE(Panel(&M::permissionDeniedParent));
    // Any other asker only counts.
    s.garage().apb->PermissionDenied(7);
    EXPECT_EQ(Denied(), 4);
    EXPECT_TRUE(Panel(&M::permissionDeniedParent));
    EXPECT_TRUE(loads.empty());
}

TEST_F(StoragePermission, AGrantReloadsTheGarageDirectlyAfterTheThanksAndTheFade) {
    // The window is opened by hand, so the test can see that a grant closes what an earlier
    // refusal left open.
    s.garage().permissionRequiredWindowParent->SetActive(true);
    s.garage().permissionDeniedParent->SetActive(true);
    s.garage().OpenSettings();
    Tap(s, "GarageUI/Settings/StoragePermissionButton");
    EXPECT_FALSE(Shown(s, "GarageUI/PermissionThanks"));
    s.frames(1, 0.01f);
    EXPECT_TRUE(Shown(s, "GarageUI/PermissionThanks"));
    EXPECT_FALSE(Panel(&M::permissionRequiredWindowParent));
    EXPECT_FALSE(Panel(&M::permissionDeniedParent));
    EXPECT_FALSE(Panel(&M::permissionAskParent));
    // Small steps bracket each wait. The fade is still off 0.19 s after the tap and on at 0.22 s.
    // The load has not come at 0.69 s and has by 0.73 s.
    s.frames(18, 0.01f);
    EXPECT_FALSE(Shown(s, "GarageUI/RestartFader"));
    s.frames(3, 0.01f);
    EXPECT_TRUE(Shown(s, "GarageUI/RestartFader"));
    s.frames(47, 0.01f);
    EXPECT_TRUE(loads.empty());
    s.frames(4, 0.01f);
    EXPECT_EQ(loads, std::vector<std::string>{"MainMenuGarage"});
    // Extra frames show that the reload is asked for once and that the new scene starts without
    // the thanks panel.
    s.frames(10);
    EXPECT_EQ(loads, std::vector<std::string>{"MainMenuGarage"});
    EXPECT_FALSE(Shown(s, "GarageUI/PermissionThanks"));
    EXPECT_EQ(Denied(), 0);
    EXPECT_EQ(s.Errors(), 0u);
}

// A grant is checked against the device: on Android the permission must really be held, and
// elsewhere the message is enough. A grant that does not hold is counted as a refusal.
TEST_F(StoragePermission, AGrantCountsAsGrantedOnlyWhereThePermissionHoldsOrOffAndroid) {
    struct Case {
        bool android;
        bool held;
        bool granted;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "android " << c.android << " held " << c.held);
        s.engine().device().isAndroid = c.android;
        s.engine().device().permissions[kStorage] = c.held;
        // The counter carries over between cases in the shared scene, so each is measured from its
        // own start.
        const int before = Denied();
        s.garage().thanksForPermissionParent->SetActive(false);
        s.garage().apb->PermissionGranted();
        EXPECT_EQ(Shown(s, "GarageUI/PermissionThanks"), c.granted);
        EXPECT_EQ(Denied(), before + (c.granted ? 0 : 1));
        // A granted case has started the thanks and the reload. They are stopped so they do not
        // run on into the next case.
        s.garage().StopAllRoutines();
    }
}

// The request outlives its button, so the answer has to check that the button still exists before
// it counts or shows anything.
TEST_F(StoragePermission, AnAnswerForAButtonThatIsGoneIsDropped) {
    Refuse();
    s.garage().OpenSettings();
    // Pressed in a frame that also removes the button (as a scene load would at its end).
    s.engine().dispatcher().post([this] {
        Tap(s, "GarageUI/Settings/StoragePermissionButton");
        s.engine().destroy(s.Find("GarageUI/Settings/StoragePermissionButton"));
    });
    // Enough frames for the posted tap and removal to run and for the answer to arrive after them.
    s.frames(3);
    EXPECT_EQ(s.engine().findPath("GarageUI/Settings/StoragePermissionButton"), nullptr);
    // The device refuses here, so a count of 0 means the answer was dropped and not handled.
    EXPECT_EQ(Denied(), 0);
    EXPECT_EQ(s.Errors(), 0u);
}

}  // namespace
