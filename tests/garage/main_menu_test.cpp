// The shipped main-menu scene: its start, the step panels behind their real-time loadings, the
// play button's interstitials, the settings toggle and the yes/no questions of its top bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/menu/menu_panel_manager.h"
#include "garage/menu/ui_menu.h"
#include "garage/menu/universal_yes_no_panel.h"
#include "garage_scene.h"
#include "services/analytics/zq_remote_config.h"
#include "services/services_fixture.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"

namespace {

using Game::UI::UIMenu;
using Game::UI::UniversalYesNoPanel;
using services_test::CallLog;

// The scene "Menu" of the game's content, opened with the ad and analytics calls recorded. Its
// components start at the first frame; seed the store and the switches before it.
class MenuScene {
  public:
    // "Menu" comes first in the build list, so Open() starts there instead of in the garage.
    MenuScene() : s_(garage_test::Shipped(), {"Menu", "MainMenuGarage", "Loader"}) {}

    // The recorders are created after the engine has started but before its first frame, so the
    // menu's own start already calls them. Both write to the same list, which keeps the order
    // between ad and analytics calls.
    void Open() {
        s_.Open();
        engine::Engine& e = s_.engine();
        auto& ads = e.createObject("Ads").AddComponent<services_test::RecordingAdController>();
        ads.calls = &calls;
        AdController::instance = engine::handleOf<AdController>(ads);
        auto& analytics =
            e.createObject("Analytics").AddComponent<services_test::RecordingAnalytics>();
        analytics.calls = &calls;
        ZQAnalysisManager::Instance = engine::handleOf<ZQAnalysisManager>(analytics);
    }
    // Opens the scene and runs its first frame; the calls of the start are dropped.
    void Started() {
        // A test that needs the start's own calls uses Open() and runs the frame itself, as the
        // clear below would drop them.
        Open();
        s_.frames(1);
        calls.clear();
    }

    engine::Engine& engine() { return s_.engine(); }
    engine::Prefs& prefs() { return s_.prefs(); }
    UIMenu& ui() { return *s_.Find("UIMenu").component<UIMenu>(); }
    engine::GameObject& Find(std::string_view path) { return s_.Find(path); }
    // Reads the object's own flag and not its parents', so a panel can count as shown inside a
    // hidden parent.
    bool Shown(std::string_view path) { return Find(path).activeSelf(); }
    // What a tap on a canvas button of the scene runs.
    void Press(std::string_view path) {
        engine::Button& button = *Find(path).component<engine::Button>();
        // A failed ASSERT returns from this helper only: the click is skipped, the failure is
        // recorded and the calling test goes on.
        ASSERT_TRUE(button.isInteractable()) << path;
        button.onClick.invoke();
    }
    // Frames of 0.1 s of real time.
    void RealSeconds(int tenths) { s_.frames(tenths, 0.1f); }
    std::size_t Errors() { return s_.Errors(); }

    // Declared before s_, so it is destroyed after the engine whose recorders hold pointers to it.
    // Keep this order.
    CallLog calls;

  private:
    garage_test::GarageScene s_;
};

TEST(MainMenu, ItsStartRestoresTimeAndVolumeAndShowsTheBannerAndTheAvatarRectangle) {
    MenuScene m;
    // Switches have to be set after the scene is constructed, because its constructor resets the
    // statics.
    ZQRemoteConfig::use_admob_banner = false;  // the banner goes to the recorded controller
    m.Open();
    // Time scale, volume and the avatar panel are all put in the wrong state before the first
    // frame, so the checks below pass only if the menu's start sets them itself.
    m.engine().time().setTimeScale(0.0f);
    engine::mediaOf(m.engine()).audio().listenerVolume = 0.25f;
    m.ui().AvatarPanel->SetActive(false);
    m.RealSeconds(1);
    EXPECT_EQ(m.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(engine::mediaOf(m.engine()).audio().listenerVolume, 1.0f);
    EXPECT_EQ(m.calls, (CallLog{"ShowBannerAd BANNER Banner", "event MainMenu",
                                "ShowBannerAd NATIVE Avatar_panel"}));
    EXPECT_TRUE(m.Shown("MenuUI/AvatarPanel"));
    EXPECT_EQ(m.Errors(), 0u);
}

// Each step: the calls at the press, the panels held for five seconds of real time while the
// game is paused, then the calls and the panel change at the end of the loading.
TEST(MainMenu, EachStepWaitsFiveRealSecondsBehindTheLoadingPanelWithItsSwitchesOnAndOff) {
    // One row per menu step. press is the method called, from is the panel that is hidden at the
    // end and to is the one that replaces it. The On and Off lists hold the expected calls with
    // the remote switches all on or all off.
    struct Step {
        const char* name;
        void (UIMenu::*press)();
        const char* from;
        const char* to;
        CallLog atPressOn, atPressOff, atEndOn, atEndOff;
    };
    const std::string loading = "ShowBannerAd NATIVE Mrec_loading";
    auto ad = [](const char* placement) { return std::string("ShowAd INTERSTITIAL ") + placement; };
    // In these rows a switch mostly decides whether an interstitial comes before the loading
    // rectangle. The flag step is the one whose end differs: its Mrec_flag rectangle is left out
    // when the switch is off. The profile rectangle appears either way, and the difficulty step
    // hides the rectangle twice.
    const Step steps[] = {
        {"flag",
         &UIMenu::ShowFlagPanel,
         "AvatarPanel",
         "FlagPanel",
         {"HideMRec", loading},
         {"HideMRec", loading},
         {"HideMRec", "ShowBannerAd NATIVE Mrec_flag"},
         {"HideMRec"}},
        {"profile",
         &UIMenu::ShowProfilePanel,
         "FlagPanel",
         "ProfilePanel",
         {"HideMRec", ad("Inter_flag"), loading},
         {"HideMRec", loading},
         {"HideMRec", "ShowBannerAd NATIVE Profile_panel"},
         {"HideMRec", "ShowBannerAd NATIVE Profile_panel"}},
        {"difficulty",
         &UIMenu::ShowDifficultyPanel,
         "ProfilePanel",
         "DifficultyPanel",
         {loading},
         {loading},
         {"HideMRec", "HideMRec"},
         {"HideMRec", "HideMRec"}},
        {"character",
         &UIMenu::ShowCharacterSelectionPanel,
         "DifficultyPanel",
         "CharacterPanel",
         {ad("Inter_Difficulty"), loading},
         {loading},
         {"HideMRec"},
         {"HideMRec"}},
        {"play",
         &UIMenu::ShowPlayPanel,
         "FlagPanel",
         "PlayPanel",
         {"HideMRec", ad("Inter_flag"), loading},
         {"HideMRec", loading},
         {"HideMRec"},
         {"HideMRec"}},
        {"mode",
         &UIMenu::ShowModePanel,
         "CharacterPanel",
         "ModePanel",
         {loading},
         {loading},
         {"HideMRec"},
         {"HideMRec"}},
        {"weather",
         &UIMenu::ShowWeatherPanel,
         "ModePanel",
         "WeatherPanel",
         {ad("Inter_Mode"), loading},
         {loading},
         {"HideMRec"},
         {"HideMRec"}},
        {"track",
         &UIMenu::ShowTrackPanel,
         "WeatherPanel",
         "TrackPanel",
         {ad("Intr_chapterslct_1"), loading},
         {loading},
         {"HideMRec"},
         {"HideMRec"}},
    };
    for (const Step& step : steps) {
        for (bool switches : {true, false}) {
            SCOPED_TRACE(std::string(step.name) + (switches ? " switches on" : " switches off"));
            MenuScene m;  // its statics reset to the built-in switches
            // Set between construction, which resets them, and Started(), so the menu runs its
            // first frame with these values.
            ZQRemoteConfig::Inter_flag = switches;
            ZQRemoteConfig::Inter_Difficulty = switches;
            ZQRemoteConfig::Inter_Mode = switches;
            ZQRemoteConfig::Intr_chapterslct_1 = switches;
            ZQRemoteConfig::Mrec_flag = switches;
            m.Started();
            const std::string from = std::string("MenuUI/") + step.from;
            const std::string to = std::string("MenuUI/") + step.to;
            // The start does not open the panel of most steps, so it is shown by hand; otherwise
            // the check that it gets hidden at the end would prove nothing.
            m.Find(from).SetActive(true);
            // With the game's time stopped, the loading can end only if it counts real time.
            m.engine().time().setTimeScale(0.0f);

            (m.ui().*step.press)();
            const CallLog atPress = switches ? step.atPressOn : step.atPressOff;
            EXPECT_EQ(m.calls, atPress);
            EXPECT_TRUE(m.Shown("MenuUI/LoadingPanelMrec"));
            // 49 frames of 0.1 s make 4.9 s, just short of the end: no new call and no panel
            // change may have happened yet.
            m.RealSeconds(49);
            EXPECT_EQ(m.calls, atPress);
            EXPECT_TRUE(m.Shown("MenuUI/LoadingPanelMrec"));
            EXPECT_TRUE(m.Shown(from));
            EXPECT_FALSE(m.Shown(to));

            // This frame completes the 5.0 s. The call list was not cleared after the press, so
            // the expected list is the press calls followed by the end calls.
            m.RealSeconds(1);
            CallLog all = atPress;
            for (const std::string& call : switches ? step.atEndOn : step.atEndOff) {
                all.push_back(call);
            }
            EXPECT_EQ(m.calls, all);
            EXPECT_FALSE(m.Shown("MenuUI/LoadingPanelMrec"));
            EXPECT_FALSE(m.Shown(from));
            EXPECT_TRUE(m.Shown(to));
            EXPECT_EQ(m.Errors(), 0u);
        }
    }
}

// Pressing again neither restarts nor cancels the first loading; the two run side by side.
TEST(MainMenu, AStepPressedTwiceEndsFiveSecondsAfterEachPress) {
    MenuScene m;
    m.Started();
    m.ui().ShowModePanel();
    m.RealSeconds(20);
    m.ui().ShowModePanel();
    // The presses come at 0 s and 2 s, and the clock now stands at 5 s. The first loading has
    // ended and made its HideMRec call, while the second still has 2 s to run.
    m.RealSeconds(30);
    EXPECT_EQ(m.calls, (CallLog{"ShowBannerAd NATIVE Mrec_loading",
                                "ShowBannerAd NATIVE Mrec_loading", "HideMRec"}));
    EXPECT_FALSE(m.Shown("MenuUI/LoadingPanelMrec")) << "the first loading's end hides it";
    // At 7 s the second loading ends too and adds the fourth call, another HideMRec. The mode
    // panel stays shown.
    m.RealSeconds(20);
    EXPECT_EQ(m.calls.size(), 4u);
    EXPECT_EQ(m.calls.back(), "HideMRec");
    EXPECT_TRUE(m.Shown("MenuUI/ModePanel"));
}

TEST(MainMenu, PlayAsksTheFirstTimeInterstitialOnceThenTheLaterOneEachUnderItsSwitch) {
    struct Case {
        bool playedBefore, firstSwitch, laterSwitch;
        const char* interstitial;  // null: none
    };
    // The stored FirstTime value picks which interstitial applies, and then only that one's switch
    // counts. In the second row the store is fresh and the first switch is off, so nothing is
    // asked even though the later switch is on.
    const Case cases[] = {
        {false, true, true, "Intr_chapterslct_1"},
        {false, false, true, nullptr},
        {true, true, true, "Intr_chapterslct_2_Onw"},
        {true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playedBefore ? "played before" : "fresh store") +
                     (c.firstSwitch ? ", first on" : ", first off") +
                     (c.laterSwitch ? ", later on" : ", later off"));
        MenuScene m;
        ZQRemoteConfig::Intr_chapterslct_1 = c.firstSwitch;
        ZQRemoteConfig::Intr_chapterslct_2_Onw = c.laterSwitch;
        if (c.playedBefore) {
            // Seeded before the first frame, as a returning player's store would be.
            SetPref(m.prefs(), PrefKeys::FirstTime, 1);
        }
        m.Started();
        m.Find("MenuUI/PlayPanel").SetActive(true);
        m.Press("MenuUI/PlayPanel/PlayButton");
        CallLog expected;
        if (c.interstitial) {
            expected.push_back(std::string("ShowAd INTERSTITIAL ") + c.interstitial);
        }
        expected.push_back("ShowBannerAd NATIVE Mrec_play");
        EXPECT_EQ(m.calls, expected);
        // The mark is written even when the switch suppressed the interstitial, so the next play
        // counts as a later one.
        EXPECT_EQ(GetPref(m.prefs(), PrefKeys::FirstTime), 1);
        EXPECT_TRUE(m.Shown("MenuUI/LoadingPanel"));
    }

    // Two plays in one session with the built-in switches: the first call stores the mark and the
    // second already reads it, so the interstitial changes without a restart.
    MenuScene m;
    m.Started();
    m.ui().PlayButtonClicked();
    m.ui().PlayButtonClicked();
    EXPECT_EQ(
        m.calls,
        (CallLog{"ShowAd INTERSTITIAL Intr_chapterslct_1", "ShowBannerAd NATIVE Mrec_play",
                 "ShowAd INTERSTITIAL Intr_chapterslct_2_Onw", "ShowBannerAd NATIVE Mrec_play"}));
}

TEST(MainMenu, TheSettingsButtonPressedTwiceLeavesThePanelAsItWasAndHidesTheRectangle) {
    MenuScene m;
    m.Started();
    ASSERT_FALSE(m.Shown("MenuUI/SettingsPanel"));
    m.Press("MenuUI/TopBar/SettingsButton");
    EXPECT_TRUE(m.Shown("MenuUI/SettingsPanel"));
    EXPECT_EQ(m.calls, (CallLog{"event Setting_clk", "ShowBannerAd NATIVE Mrec_setting"}));
    m.Press("MenuUI/TopBar/SettingsButton");
    EXPECT_FALSE(m.Shown("MenuUI/SettingsPanel"));
    EXPECT_EQ(m.calls.back(), "HideMRec");
    // The calls are the event, the rectangle and its hiding. Closing the panel sends no second
    // event.
    EXPECT_EQ(m.calls.size(), 3u);
}

TEST(MainMenu, NewGameAndQuitAskTheirQuestionsAndTheLaterQuestionReplacesTheEarlier) {
    MenuScene m;
    m.Started();
    // Both questions share this one dialog, so its texts, header and answer must be replaced as a
    // set each time a question is asked.
    UniversalYesNoPanel& dialog = *UniversalYesNoPanel::Instance;
    m.Press("MenuUI/TopBar/NewGameButton");
    EXPECT_TRUE(m.Shown("MenuUI/YesNo/Content"));
    EXPECT_TRUE(m.Shown("MenuUI/YesNo/Content/Header"));
    EXPECT_EQ(dialog.HeaderText->text, "New Game");
    EXPECT_EQ(dialog.MessageText->text, "Start a new game? All progress will be lost.");

    m.Press("MenuUI/TopBar/QuitButton");
    // The list holds the quit question's rectangle alone, so asking about a new game made no ad or
    // analytics call.
    EXPECT_EQ(m.calls, (CallLog{"ShowBannerAd NATIVE Mrec_exithome"}));
    // The quit question has no header, so the one left by the new game question must be hidden.
    EXPECT_FALSE(m.Shown("MenuUI/YesNo/Content/Header"));
    EXPECT_EQ(dialog.MessageText->text, "Are you sure you want to quit?");
    m.Press("MenuUI/YesNo/Content/YesButton");
    EXPECT_EQ(m.engine().application().quitRequestCount(), 1);
    EXPECT_FALSE(m.Shown("MenuUI/LoadingPanel")) << "the new game's answer was dropped";
    EXPECT_TRUE(m.Shown("MenuUI/YesNo/Content")) << "yes leaves the dialog shown";

    // The dialog is still showing the answered quit question here. Asking again replaces it, and
    // No then closes the dialog without starting the loading.
    m.Press("MenuUI/TopBar/NewGameButton");
    m.Press("MenuUI/YesNo/Content/NoButton");
    EXPECT_FALSE(m.Shown("MenuUI/YesNo/Content"));
    EXPECT_FALSE(m.Shown("MenuUI/LoadingPanel"));
    m.Press("MenuUI/TopBar/NewGameButton");
    m.Press("MenuUI/YesNo/Content/YesButton");
    EXPECT_TRUE(m.Shown("MenuUI/LoadingPanel"));
    EXPECT_FALSE(m.Shown("MenuUI/Background1"));
    EXPECT_TRUE(m.Shown("MenuUI/YesNo/Content"));
    // Still one quit request: the yes above ran the new game's answer and not the earlier quit
    // answer as well.
    EXPECT_EQ(m.engine().application().quitRequestCount(), 1);
}

TEST(MainMenu, TheProfileNoticeShowsUntilItsOkWasPressed) {
    // The notice depends on the stored Profile value: it is shown on a fresh store and stays
    // hidden once the value is 1. The OK button below writes that 1.
    for (bool turnedOff : {false, true}) {
        SCOPED_TRACE(turnedOff);
        MenuScene m;
        if (turnedOff) {
            SetPref(m.prefs(), PrefKeys::Profile, 1);
        }
        m.Started();
        EXPECT_EQ(m.Shown("MenuUI/ProfileNotice"), !turnedOff);
    }
    MenuScene m;
    m.Started();
    m.Press("MenuUI/ProfileNotice/OkButton");
    EXPECT_FALSE(m.Shown("MenuUI/ProfileNotice"));
    EXPECT_EQ(GetPref(m.prefs(), PrefKeys::Profile), 1);
}

// Buttons shown together must not overlap, or one tap would press both; all lie on the screen.
TEST(MainMenu, ButtonsShownTogetherLieOnTheScreenAndApart) {
    MenuScene m;
    m.Started();
    // Passing true includes inactive children, so the panels can be measured without being opened
    // one after another.
    auto buttonsOf = [&](std::string_view path) {
        std::vector<engine::Button*> found;
        for (const auto& b : m.Find(path).componentsInChildren<engine::Button>(true)) {
            found.push_back(b.get());
        }
        return found;
    };
    std::vector<std::vector<std::string_view>> together;
    for (std::string_view step :
         {"AvatarPanel", "FlagPanel", "ProfilePanel", "DifficultyPanel", "CharacterPanel",
          "ModePanel", "WeatherPanel", "TrackPanel", "PlayPanel"}) {
        // The notice stays up until its OK is pressed and the top bar is there throughout, so each
        // step panel has to leave room for both.
        together.push_back({step, "TopBar", "ProfileNotice"});
    }
    together.push_back({"SettingsPanel", "TopBar"});
    together.push_back({"YesNo"});
    for (const auto& group : together) {
        std::vector<engine::Button*> buttons;
        for (std::string_view panel : group) {
            const std::vector<engine::Button*> own = buttonsOf("MenuUI/" + std::string(panel));
            // A panel that yields no buttons would pass the overlap check unnoticed, so that
            // counts as a failure.
            EXPECT_FALSE(own.empty()) << panel;
            buttons.insert(buttons.end(), own.begin(), own.end());
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect a =
                buttons[i]->gameObject().component<engine::RectTransform>()->screenRect();
            const std::string path = buttons[i]->gameObject().path();
            EXPECT_GE(a.x, 0.0f) << path;
            EXPECT_GE(a.y, 0.0f) << path;
            EXPECT_LE(a.x + a.width, 1920.0f) << path;
            EXPECT_LE(a.y + a.height, 1080.0f) << path;
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::Rect b =
                    buttons[j]->gameObject().component<engine::RectTransform>()->screenRect();
                // Two rectangles are apart if one ends before the other begins on either axis.
                // Touching edges are allowed: a button spanning x 0 to 100 is clear of one that
                // starts at 100.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                                   a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << path << " overlaps " << buttons[j]->gameObject().path();
            }
        }
    }
}

// The garage's way into the menu: a first-menu button of its own, on screen and clear of the
// others, that a tap takes through the loading scene.
TEST(MainMenu, TheGaragesMenuButtonGoesThroughTheLoaderAndTouchesNoOtherButton) {
    garage_test::GarageScene s;
    s.Open();
    s.frames(2);
    engine::GameObject& button = s.Find("GarageUI/FirstMenu/MenuSceneButton");
    const engine::Bounds mine = button.component<engine::UiWidgetCollider>()->bounds();
    // These bounds are in units where the screen reaches from -1 to 1 in height, so its half width
    // is 1920 / 1080, about 1.78.
    const float aspect = 1920.0f / 1080.0f;
    EXPECT_GE(mine.min().x, -aspect);
    EXPECT_LE(mine.max().x, aspect);
    EXPECT_GE(mine.min().y, -1.0f);
    for (const char* menu : {"GarageUI/FirstMenu", "GarageUI/TopBar"}) {
        for (const auto& other :
             s.Find(menu).componentsInChildren<engine::UiWidgetCollider>(true)) {
            // The menu button is itself a child of the first menu and would be reported as
            // overlapping itself.
            if (&other->gameObject() == &button) {
                continue;
            }
            const engine::Bounds b = other->bounds();
            const bool apart = mine.max().x <= b.min().x || b.max().x <= mine.min().x ||
                               mine.max().y <= b.min().y || b.max().y <= mine.min().y;
            EXPECT_TRUE(apart) << other->gameObject().path();
        }
    }
    ASSERT_TRUE(engine::mediaOf(s.engine()).clickElement(button));
    s.frames(3);
    // After three frames the loading scene is active and holds "Menu" as its destination. The test
    // ends there and does not wait for the menu to open.
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "Menu");
    EXPECT_EQ(s.engine().scenes().activeName(), "Loader");
}

}  // namespace
