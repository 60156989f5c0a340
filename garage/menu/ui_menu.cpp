/*
 * Runs the main menu by switching panels on and off, with ad calls placed between the switches. A
 * step method may first ask for an interstitial, then hands its two panels to
 * ShowStepAfterLoading, which wraps the swap in a callback for ShowLoadingWithMrec. New game and
 * quit go through the scene's shared yes/no dialog instead. Delayed work and dialog answers hold a
 * handle to the menu and resolve it again when they run, since the menu may be gone by then.
 */
#include "garage/menu/ui_menu.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "garage/garage_ui.h"
#include "garage/menu/menu_panel_manager.h"
#include "garage/menu/universal_yes_no_panel.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "state/prefs/pref_access.h"

namespace Game::UI {

using garage_ui::SetActive;

namespace {

// The flag comes from the remote configuration, and each call in this file passes the flag's own
// name as the placement.
void Interstitial(bool switchOn, const char* placement) {
    if (switchOn) {
        AdsManager::ShowInterstitialAd(placement, false);
    }
}

// The scene's dialog, or null with the question logged.
UniversalYesNoPanel* Dialog(engine::Engine& engine, const char* question) {
    // Callers stop on null, so without a dialog nothing is reset and the application does not
    // quit.
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance.get();
    if (!dialog) {
        engine.log().error(std::string("UIMenu: no yes/no dialog to ask \"") + question + "\"");
    }
    return dialog;
}

}  // namespace

void UIMenu::Start() {
    // Time scale and listener volume belong to the engine, not to the scene, so values changed by
    // an earlier scene would otherwise carry into the menu.
    engine().time().setTimeScale(1.0f);
    engine::mediaOf(engine()).audio().listenerVolume = 1.0f;
    AdsManager::ShowBanner();
    AdsManager::SendFirebaseEevents("MainMenu");
    AdsManager::ShowMrec("Avatar_panel");
    SetActive(AvatarPanel, true);
}

void UIMenu::PlayButtonClicked() {
    engine::Prefs& prefs = engine().prefs();
    // With a stored 0 this click uses Intr_chapterslct_1; the write of 1 at the end makes the next
    // click use Intr_chapterslct_2_Onw.
    if (GetPref(prefs, PrefKeys::FirstTime) != 0) {
        Interstitial(ZQRemoteConfig::Intr_chapterslct_2_Onw, "Intr_chapterslct_2_Onw");
    } else {
        Interstitial(ZQRemoteConfig::Intr_chapterslct_1, "Intr_chapterslct_1");
    }
    SetActive(LoadingPanel, true);
    AdsManager::ShowMrec("Mrec_play");
    // Written after the choice above. Moved before it, the test would read 1 even on the first
    // click.
    SetPref(prefs, PrefKeys::FirstTime, 1);
}

void UIMenu::StartNewGame() {
    static constexpr const char* kQuestion = "Start a new game? All progress will be lost.";
    UniversalYesNoPanel* dialog = Dialog(engine(), kQuestion);
    if (!dialog) {
        return;
    }
    // The answer may come after the menu has been destroyed, so it captures a handle instead of
    // this.
    engine::Handle<UIMenu> self = engine::handleOf(*this);
    dialog->DisplayOffer(
        std::string("New Game"), kQuestion,
        [self] {
            UIMenu* menu = self.get();
            if (!menu) {
                return;
            }
            if (MenuPanelManager* panels = menu->PanelManager.get()) {
                panels->ResetSaves();
            }
            SetActive(menu->LoadingPanel, true);
            SetActive(menu->Background1, false);
        },
        {}, false);
}

void UIMenu::CloseApplication() {
    static constexpr const char* kQuestion = "Are you sure you want to quit?";
    AdsManager::ShowMrec("Mrec_exithome");
    UniversalYesNoPanel* dialog = Dialog(engine(), kQuestion);
    if (!dialog) {
        return;
    }
    engine::Handle<UIMenu> self = engine::handleOf(*this);
    // This shorter overload sets no action for "no", so that answer just closes the dialog.
    dialog->DisplayOffer(kQuestion, [self] {
        UIMenu* menu = self.get();
        if (!menu) {
            return;
        }
        if (MenuPanelManager* panels = menu->PanelManager.get()) {
            panels->ExitApplication();
        } else {
            menu->engine().log().error("UIMenu: no panel manager to quit through");
        }
    });
}

void UIMenu::settingsButton(engine::Handle<engine::GameObject> panel) {
    engine::GameObject* p = panel.get();
    if (!p) {
        engine().log().error("UIMenu.settingsButton: no panel given");
        return;
    }
    // The hiding branch returns early, so the Setting_clk event is sent when the panel opens and
    // not when it closes.
    if (p->activeSelf()) {
        p->SetActive(false);
        AdsManager::HideMrec();
        return;
    }
    p->SetActive(true);
    AdsManager::SendFirebaseEevents("Setting_clk");
    AdsManager::ShowMrec("Mrec_setting");
}

void UIMenu::OpenPrivacyLink() {
    engine().application().openUrl(pplink);
}

void UIMenu::ShowLoadingWithMrec(std::function<void()> onComplete, bool withMrec) {
    SetActive(LoadingPanelMrec, true);
    if (withMrec) {
        AdsManager::ShowMrec("Mrec_loading");
    }
    engine::Handle<UIMenu> self = engine::handleOf(*this);
    // The delay counts real time, so a paused game does not leave the player stuck behind the
    // loading panel.
    engine::mediaOf(engine()).tweens().delayedCall(
        kStepLoadingSeconds,
        [self, onComplete = std::move(onComplete)] {
            // A menu left behind by a scene change has nothing more to show.
            UIMenu* menu = self.get();
            if (!menu) {
                return;
            }
            // The rectangle and the loading panel go before onComplete runs, because onComplete
            // may ask for the next panel's own rectangle. Hiding afterwards would take that new
            // one away.
            AdsManager::HideMrec();
            SetActive(menu->LoadingPanelMrec, false);
            if (onComplete) {
                onComplete();
            }
        },
        true);
}

void UIMenu::ShowStepAfterLoading(const engine::Handle<engine::GameObject>& from,
                                  const engine::Handle<engine::GameObject>& to,
                                  std::function<void()> then, bool hideMrecFirst) {
    engine::Handle<UIMenu> self = engine::handleOf(*this);
    // The handles are captured by value because the reference parameters are gone when the delay
    // ends. Until then the old panel stays active. For ShowFlagPanel: at 0 s the loading panel
    // appears; at 5 s it goes, AvatarPanel is switched off, FlagPanel on, and then the flag
    // rectangle is requested if configured.
    ShowLoadingWithMrec(
        [self, from, to, then = std::move(then), hideMrecFirst] {
            if (!self) {
                return;
            }
            if (hideMrecFirst) {
                AdsManager::HideMrec();
            }
            SetActive(from, false);
            SetActive(to, true);
            if (then) {
                then();
            }
        },
        true);
}

void UIMenu::ShowFlagPanel() {
    // Start asked for the avatar panel's rectangle; it is hidden before the loading step requests
    // its own.
    AdsManager::HideMrec();
    ShowStepAfterLoading(AvatarPanel, FlagPanel, [] {
        // Read when the loading ends, not when the button is pressed, so a configuration value
        // that arrives meanwhile counts.
        if (ZQRemoteConfig::Mrec_flag) {
            AdsManager::ShowMrec("Mrec_flag");
        }
    });
}

void UIMenu::ShowProfilePanel() {
    AdsManager::HideMrec();
    Interstitial(ZQRemoteConfig::Inter_flag, "Inter_flag");
    ShowStepAfterLoading(FlagPanel, ProfilePanel, [] { AdsManager::ShowMrec("Profile_panel"); });
}

void UIMenu::ShowDifficultyPanel() {
    ShowStepAfterLoading(ProfilePanel, DifficultyPanel, {}, true);
}

void UIMenu::ShowCharacterSelectionPanel() {
    Interstitial(ZQRemoteConfig::Inter_Difficulty, "Inter_Difficulty");
    ShowStepAfterLoading(DifficultyPanel, CharacterPanel);
}

// The other way out of FlagPanel besides ShowProfilePanel, which is why both use the Inter_flag
// interstitial.
void UIMenu::ShowPlayPanel() {
    AdsManager::HideMrec();
    Interstitial(ZQRemoteConfig::Inter_flag, "Inter_flag");
    ShowStepAfterLoading(FlagPanel, PlayPanel);
}

void UIMenu::ShowModePanel() {
    ShowStepAfterLoading(CharacterPanel, ModePanel);
}

void UIMenu::ShowWeatherPanel() {
    Interstitial(ZQRemoteConfig::Inter_Mode, "Inter_Mode");
    ShowStepAfterLoading(ModePanel, WeatherPanel);
}

void UIMenu::ShowTrackPanel() {
    // Shares its flag and placement with the first play click, so switching that flag affects both
    // places.
    Interstitial(ZQRemoteConfig::Intr_chapterslct_1, "Intr_chapterslct_1");
    ShowStepAfterLoading(WeatherPanel, TrackPanel);
}

}  // namespace Game::UI
