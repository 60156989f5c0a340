/*
 * Describes four menu component classes to the component registry, tying members of each to string
 * names. Fields are given as pointers to data members, methods as pointers to member functions,
 * and state entries as const-style readers that report a value. Each add call opens one class and
 * the calls chained to it fill that class in. A second function clears the static state of the
 * dialog class, so that it can be reset without the caller knowing the dialog type.
 */
#include "garage/menu/register_menu_components.h"

#include "engine/core/registry.h"
#include "engine/media/anim/animator.h"
#include "engine/media/canvas/canvas.h"
#include "garage/menu/gender_selector.h"
#include "garage/menu/menu_panel_manager.h"
#include "garage/menu/ui_menu.h"
#include "garage/menu/universal_yes_no_panel.h"

// The strings are separate from the C++ identifiers, so renaming a member leaves its registered
// name as it was. A new member stays out of the registry until it gets an entry here.
void RegisterMenuComponents(engine::ComponentRegistry& reg) {
    using Game::UI::UIMenu;
    // Of the methods listed, settingsButton alone takes an argument, the panel to toggle.
    // ShowLoadingWithMrec is public too but has no entry: it takes a C++ callback and is called
    // from code.
    reg.add<UIMenu>("UIMenu")
        .field("PanelManager", &UIMenu::PanelManager)
        .field("LoadingPanel", &UIMenu::LoadingPanel)
        .field("LoadingPanelMrec", &UIMenu::LoadingPanelMrec)
        .field("PlayPanel", &UIMenu::PlayPanel)
        .field("AvatarPanel", &UIMenu::AvatarPanel)
        .field("FlagPanel", &UIMenu::FlagPanel)
        .field("ProfilePanel", &UIMenu::ProfilePanel)
        .field("DifficultyPanel", &UIMenu::DifficultyPanel)
        .field("CharacterPanel", &UIMenu::CharacterPanel)
        .field("ModePanel", &UIMenu::ModePanel)
        .field("WeatherPanel", &UIMenu::WeatherPanel)
        .field("TrackPanel", &UIMenu::TrackPanel)
        .field("Background1", &UIMenu::Background1)
        .field("pplink", &UIMenu::pplink)
        .field("allImmersive", &UIMenu::allImmersive)
        .method("PlayButtonClicked", &UIMenu::PlayButtonClicked)
        .method("StartNewGame", &UIMenu::StartNewGame)
        .method("CloseApplication", &UIMenu::CloseApplication)
        .method("settingsButton", &UIMenu::settingsButton)
        .method("OpenPrivacyLink", &UIMenu::OpenPrivacyLink)
        .method("OpenMoreapps", &UIMenu::OpenMoreapps)
        .method("rateUsApp", &UIMenu::rateUsApp)
        .method("ShowFlagPanel", &UIMenu::ShowFlagPanel)
        .method("ShowProfilePanel", &UIMenu::ShowProfilePanel)
        .method("ShowDifficultyPanel", &UIMenu::ShowDifficultyPanel)
        .method("ShowCharacterSelectionPanel", &UIMenu::ShowCharacterSelectionPanel)
        .method("ShowPlayPanel", &UIMenu::ShowPlayPanel)
        .method("ShowModePanel", &UIMenu::ShowModePanel)
        .method("ShowWeatherPanel", &UIMenu::ShowWeatherPanel)
        .method("ShowTrackPanel", &UIMenu::ShowTrackPanel);

    using M = MenuPanelManager;
    // The current panel is registered as state through GetCurrentPanel, not as a field bound to a
    // data member.
    reg.add<M>("MenuPanelManager")
        .field("FirstOpen", &M::FirstOpen)
        .field("ProfilePanel", &M::ProfilePanel)
        .field("FakeLoading", &M::FakeLoading)
        .state("_currentPanelAnimator", &M::GetCurrentPanel)
        .method("OpenPanel", &M::OpenPanel)
        .method("SwitchPanel", &M::SwitchPanel)
        .method("ProfilePanelOff", &M::ProfilePanelOff)
        .method("Fake_Loading_Off", &M::Fake_Loading_Off)
        .method("Fake_Load_Off", &M::Fake_Load_Off)
        .method("ResetSaves", &M::ResetSaves)
        .method("ExitApplication", &M::ExitApplication);

    reg.add<GenderSelector>("GenderSelector")
        .field("Genders", &GenderSelector::Genders)
        .field("currentIndex", &GenderSelector::currentIndex)
        .method("NextGender", &GenderSelector::NextGender)
        .method("PreviousGender", &GenderSelector::PreviousGender);

    using Game::UI::UniversalYesNoPanel;
    // The two pending actions are std::function objects, so the registry gets a bool for each that
    // tells whether an answer is waiting. DisplayOffer takes such callbacks as well and has no
    // entry here.
    reg.add<UniversalYesNoPanel>("UniversalYesNoPanel")
        .field("Content", &UniversalYesNoPanel::Content)
        .field("HeaderContent", &UniversalYesNoPanel::HeaderContent)
        .field("HeaderText", &UniversalYesNoPanel::HeaderText)
        .field("MessageText", &UniversalYesNoPanel::MessageText)
        .field("YesButton", &UniversalYesNoPanel::YesButton)
        .state("currentYesAction", &UniversalYesNoPanel::hasYesAction)
        .state("currentNoAction", &UniversalYesNoPanel::hasNoAction)
        .method("YesClick", &UniversalYesNoPanel::YesClick)
        .method("NoClick", &UniversalYesNoPanel::NoClick)
        .method("HidePanel", &UniversalYesNoPanel::HidePanel);
}

// The dialog's Instance handle is static and outlives any single engine, so it must be cleared
// between engines. ResetGarageStatics calls this.
void ResetMenuStatics() {
    Game::UI::UniversalYesNoPanel::ResetStatics();
}
