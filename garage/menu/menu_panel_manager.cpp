/*
 * Keeps one animated menu panel open at a time and handles the profile panel, the fake loading
 * panel and quitting. OpenPanel and SwitchPanel both close the current panel, show the next and
 * play a click; _currentPanelAnimator records which one is open.
 */
#include "garage/menu/menu_panel_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/anim/animator.h"
#include "engine/media/audio/audio_source.h"
#include "garage/garage_ui.h"
#include "state/prefs/pref_access.h"

void MenuPanelManager::Start() {
    const int profile = GetPref(engine().prefs(), PrefKeys::Profile);
    // Shown at each start until ProfilePanelOff stores 1.
    if (engine::GameObject* panel = ProfilePanel.get(); panel && profile != 1) {
        panel->SetActive(true);
    }
    // A panel opened before Start ran is kept.
    if (FirstOpen && !_currentPanelAnimator) {
        OpenPanel(FirstOpen);
    }
}

void MenuPanelManager::Close(engine::Animator& panel) {
    if (panel.isInitialized()) {
        // The parameter is cleared while the object is still active; an animator not yet set up is
        // just hidden.
        panel.setBool(AnimKey, false);
    }
    panel.gameObject().SetActive(false);
}

// Activated first, so the animator has run its set-up and takes the parameter.
void MenuPanelManager::Show(engine::Animator& panel) {
    panel.gameObject().SetActive(true);
    if (panel.isInitialized()) {
        panel.setBool(AnimKey, true);
    }
    _currentPanelAnimator = engine::handleOf(panel);
}

void MenuPanelManager::PlayClick() {
    engine::AudioSource* source = gameObject().component<engine::AudioSource>().get();
    if (source && source->isActiveAndEnabled()) {
        source->play();
    }
}

void MenuPanelManager::OpenPanel(engine::Handle<engine::Animator> panel) {
    engine::Animator* next = panel.get();
    if (!next) {
        engine().log().error("MenuPanelManager.OpenPanel: no panel given");
        return;
    }
    // Asking for the open panel again changes nothing and plays no click, unlike SwitchPanel.
    if (next == _currentPanelAnimator.get()) {
        return;
    }
    if (engine::Animator* open = _currentPanelAnimator.get()) {
        Close(*open);
    }
    Show(*next);
    PlayClick();
}

void MenuPanelManager::SwitchPanel(engine::Handle<engine::Animator> panel) {
    engine::Animator* next = panel.get();
    if (!next) {
        engine().log().error("MenuPanelManager.SwitchPanel: no panel given");
        return;
    }
    engine::Animator* open = _currentPanelAnimator.get();
    if (open) {
        Close(*open);
    }
    // Pressing the open panel's button leads back to FirstOpen. If FirstOpen itself was open, it
    // is closed and shown again.
    if (next == open) {
        next = FirstOpen.get();
    }
    if (next) {
        Show(*next);
    } else {
        // The handle is emptied, or OpenPanel would take the closed panel for an open one and
        // refuse to show it.
        _currentPanelAnimator = {};
    }
    PlayClick();
}

void MenuPanelManager::ProfilePanelOff() {
    SetPref(engine().prefs(), PrefKeys::Profile, 1);
    garage_ui::SetActive(ProfilePanel, false);
}

void MenuPanelManager::Fake_Loading_Off(int seconds) {
    // The method is named by a string, so the two must be renamed together.
    Invoke("Fake_Load_Off", static_cast<float>(seconds));
}

void MenuPanelManager::Fake_Load_Off() {
    garage_ui::SetActive(FakeLoading, false);
}

void MenuPanelManager::ExitApplication() {
    engine().application().quit();
}
