/*
 * Saves the player's choices for distance unit, graphics, controls and camera distance, and
 * updates the buttons and labels that show them. The unit, controller and camera distance are
 * stored under TheManager::currentPlayerName, while the graphics level is stored without a name.
 * The unit methods also set mileMultiplier, which ShowCarAt applies to the total-drive label. The
 * exit prompt and the privacy-policy link are handled here too, and the registration function at
 * the end publishes fields and methods of the manager under string names.
 */
#include "engine/base/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/ask_permission_button.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "garage/main_menu_script.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// A distance of 100 km becomes 62.1371 miles.
constexpr float kMilesPerKilometre = 0.621371f;
// The chase camera's distance factor over the slider's 0..1.
constexpr float kCameraDistanceSpan = 0.25f;
constexpr float kCameraDistanceNearest = 0.9f;
// These three numbers are what ChooseController writes to the preferences, so renumbering them
// would change the meaning of choices already saved.
constexpr int kArrowsController = 0;
constexpr int kSteeringController = 1;
constexpr int kTiltController = 2;

// Sets the button's default colour, and does nothing when the handle is unset.
void Tint(const engine::Handle<engine::UiButton>& button, const engine::Color& color) {
    if (engine::UiButton* b = button.get()) {
        b->setDefaultColor(color);
    }
}

// Unset entries in the list are skipped, so one missing label does not stop the rest.
void SetAll(const std::vector<engine::Handle<engine::UiLabel>>& labels, const std::string& text) {
    for (const engine::Handle<engine::UiLabel>& label : labels) {
        if (engine::UiLabel* l = label.get()) {
            l->text = text;
        }
    }
}

}  // namespace

// currentDistanceUnit must be set before UpdateKMLabels runs, because that method copies it into
// the labels. The new multiplier reaches the total-drive label when ShowCarAt next writes it.
void MainGarageManager::UseKM() {
    mileMultiplier = 1.0f;
    Tint(kmButton, activeButtonColor);
    Tint(mileButton, deactiveButtonColor);
    SetPref(engine::Engine::current().prefs(), PrefKeys::DistanceUnit, "KM",
            TheManager::currentPlayerName);
    TheManager::currentDistanceUnit = "KM";
    SetAll(KMLabels, "KM");
    SetAll(KMHLabels, "KMH");
    UpdateMainLabels();
    UpdateKMLabels();
}

// The stored value is "Mile" but the in-memory unit and the labels use "MI", so the two strings
// cannot be compared with each other. For kilometres both are "KM".
void MainGarageManager::UseMile() {
    mileMultiplier = kMilesPerKilometre;
    Tint(kmButton, deactiveButtonColor);
    Tint(mileButton, activeButtonColor);
    SetPref(engine::Engine::current().prefs(), PrefKeys::DistanceUnit, "Mile",
            TheManager::currentPlayerName);
    TheManager::currentDistanceUnit = "MI";
    SetAll(KMLabels, "MI");
    SetAll(KMHLabels, "MPH");
    UpdateMainLabels();
    UpdateKMLabels();
}

// Brings the map labels into line as well; the callers have already written KMLabels but not
// mapKMLabels.
void MainGarageManager::UpdateKMLabels() {
    SetAll(mapKMLabels, TheManager::currentDistanceUnit);
    SetAll(KMLabels, TheManager::currentDistanceUnit);
}

void MainGarageManager::SetGraphicsQuality() {
    // The level is read for the settings screen; nothing is applied from it.
    (void)GetPref(engine::Engine::current().prefs(), PrefKeys::CurrentGraphicsLevel);
}

// The menu name is recorded even when no settings panel is assigned.
void MainGarageManager::OpenSettings() {
    if (engine::GameObject* panel = settingsParent.get()) {
        panel->SetActive(true);
        TheManager::AlphaTweener(*panel);
    }
    currentAltMenu = "SettingsMenu";
}

// The level is saved before SetGraphicsQuality reads it back. With level 1 the medium object is
// active and the low and high ones are not; a level outside 0 to 2 would leave all three inactive.
void MainGarageManager::ChooseGraphics(int level) {
    SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentGraphicsLevel, level);
    garage_ui::SetActive(lowGraphicsButton, level == 0);
    garage_ui::SetActive(mediumGraphicsButton, level == 1);
    garage_ui::SetActive(highGraphicsButton, level == 2);
    SetGraphicsQuality();
}

void MainGarageManager::LowGraphics() {
    ChooseGraphics(0);
}

void MainGarageManager::MediumGraphics() {
    ChooseGraphics(1);
}

void MainGarageManager::HighGraphics() {
    ChooseGraphics(2);
}

void MainGarageManager::ChooseController(int type) {
    // Only stored: the driving scene's steering controls read it.
    SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentControllerType, type,
            TheManager::currentPlayerName);
    // One button gets the active colour and the other two the inactive one. Type 1, for example,
    // lights only the steering button, and a type outside 0 to 2 would light none.
    Tint(arrowsActivateButton, type == kArrowsController ? activeButtonColor : deactiveButtonColor);
    Tint(steeringactivateButton,
         type == kSteeringController ? activeButtonColor : deactiveButtonColor);
    Tint(tiltActivateButton, type == kTiltController ? activeButtonColor : deactiveButtonColor);
}

void MainGarageManager::ActivateArrowsController() {
    ChooseController(kArrowsController);
}

void MainGarageManager::ActivateSteeringController() {
    ChooseController(kSteeringController);
}

void MainGarageManager::ActivateTiltController() {
    ChooseController(kTiltController);
}

// Without a slider nothing is written, so the stored distance stays. What is saved is the distance
// factor and not the slider position; to set a slider from it, subtract 0.9 and divide by 0.25.
void MainGarageManager::SetCameraViewDistance() {
    const engine::UiSlider* slider = cameraViewDistanceSlider.get();
    if (!slider) {
        return;
    }
    SetPref(engine::Engine::current().prefs(), PrefKeys::CarViewDistanceMultiplier,
            slider->value() * kCameraDistanceSpan + kCameraDistanceNearest,
            TheManager::currentPlayerName);
}

// An empty address is logged and nothing is opened.
void MainGarageManager::OpenPrivacyPolicy() {
    engine::Engine& e = engine::Engine::current();
    if (privacyPolicyUrl.empty()) {
        e.log().error("MainGarageManager: no privacy-policy address is set");
        return;
    }
    e.application().openUrl(privacyPolicyUrl);
}

// Only asks for confirmation; ExitGame does the quitting. A missing prompt ends the method, while
// a missing pivot only loses the scaling.
void MainGarageManager::ExitGameButton() {
    engine::GameObject* prompt = exitGameConfirmation.get();
    if (!prompt) {
        return;
    }
    TheManager::AlphaTweener(*prompt);
    prompt->SetActive(true);
    if (engine::GameObject* pivot = exitGamePivot.get()) {
        TheManager::ScaleTweener(*pivot);
    }
}

void MainGarageManager::ExitGame() {
    engine::Engine::current().application().quit();
}

void MainGarageManager::GetCarsPrice() {
    // Every showroom car is owned, so the driving scene offers none.
    MainMenuScript::carPriceGameplayPopup = 0;
}

// Each string is the name by which a member is registered, separate from the C++ identifier. Keep
// the string when renaming a member, or lookups by the old name no longer find it.
void RegisterMainGarageManagerSettings(engine::ComponentBuilder<MainGarageManager>& builder) {
    using M = MainGarageManager;
    // Coroutines are registered with routine and plain calls with method. PermissionGranted is a
    // plain method because it only starts its coroutine and returns at once.
    builder.field("lowGraphicsButton", &M::lowGraphicsButton)
        .field("mediumGraphicsButton", &M::mediumGraphicsButton)
        .field("highGraphicsButton", &M::highGraphicsButton)
        .field("arrowsActivateButton", &M::arrowsActivateButton)
        .field("steeringactivateButton", &M::steeringactivateButton)
        .field("tiltActivateButton", &M::tiltActivateButton)
        .field("messageParent", &M::messageParent)
        .field("messageLabel", &M::messageLabel)
        .field("messagePivot", &M::messagePivot)
        .field("mainWarningParent", &M::mainWarningParent)
        .field("mainWarningLabel", &M::mainWarningLabel)
        .field("newCareerCreatedParent", &M::newCareerCreatedParent)
        .field("exitGameConfirmation", &M::exitGameConfirmation)
        .field("exitGamePivot", &M::exitGamePivot)
        .field("askForEnyingParent", &M::askForEnyingParent)
        .field("askForEnyingPivot", &M::askForEnyingPivot)
        .field("enyingPivot", &M::enyingPivot)
        .field("notEnyingPivot", &M::notEnyingPivot)
        .field("enyingFollowPivot", &M::enyingFollowPivot)
        .field("thanksForEnyingPivot", &M::thanksForEnyingPivot)
        .field("askForFollowingParent", &M::askForFollowingParent)
        .field("askForFollowingPivot", &M::askForFollowingPivot)
        .field("thanksForFollowingPivot", &M::thanksForFollowingPivot)
        .field("blurEffect", &M::blurEffect)
        .field("permissionAskParent", &M::permissionAskParent)
        .field("permissionDeniedParent", &M::permissionDeniedParent)
        .field("permissionRequiredWindowParent", &M::permissionRequiredWindowParent)
        .field("thanksForPermissionParent", &M::thanksForPermissionParent)
        .field("restartSceneFirstFader", &M::restartSceneFirstFader)
        .field("apb", &M::apb)
        .field("privacyPolicyUrl", &M::privacyPolicyUrl)
        .method("OpenSettings", &M::OpenSettings)
        .method("LowGraphics", &M::LowGraphics)
        .method("MediumGraphics", &M::MediumGraphics)
        .method("HighGraphics", &M::HighGraphics)
        .method("ActivateArrowsController", &M::ActivateArrowsController)
        .method("ActivateSteeringController", &M::ActivateSteeringController)
        .method("ActivateTiltController", &M::ActivateTiltController)
        .method("SetCameraViewDistance", &M::SetCameraViewDistance)
        .method("SetAudioVolume", &M::SetAudioVolume)
        .method("OpenPrivacyPolicy", &M::OpenPrivacyPolicy)
        .method("ExitGameButton", &M::ExitGameButton)
        .method("ExitGame", &M::ExitGame)
        .method("OpenMessage", &M::OpenMessage)
        .method("CloseMessage", &M::CloseMessage)
        .method("DisableMessage", &M::DisableMessage)
        .method("MainWarning", &M::MainWarning)
        .method("CloseCareerCreatedParent", &M::CloseCareerCreatedParent)
        .method("DisableCareerCreatedParent", &M::DisableCareerCreatedParent)
        .method("EnyingButton", &M::EnyingButton)
        .method("NotEnyingButton", &M::NotEnyingButton)
        .method("ReviewButton", &M::ReviewButton)
        .method("NoReviewButton", &M::NoReviewButton)
        .method("OpenFacebookFromWindow", &M::OpenFacebookFromWindow)
        .method("OpenTwitterFromWindow", &M::OpenTwitterFromWindow)
        .method("AskForFollowing", &M::AskForFollowing)
        .method("OpenFacebookFromWindowAsk", &M::OpenFacebookFromWindowAsk)
        .method("OpenTwitterFromWindowAsk", &M::OpenTwitterFromWindowAsk)
        .method("DisableEnyingAsk", &M::DisableEnyingAsk)
        .method("DisableFollowAsk", &M::DisableFollowAsk)
        .method("OpenFacebook", &M::OpenFacebook)
        .method("OpenTwitter", &M::OpenTwitter)
        .method("OpenStore", &M::OpenStore)
        .routine("AskPermissionCoroutine", &M::AskPermissionCoroutine)
        .method("PermissionGranted", &M::PermissionGranted)
        .routine("PermissionGrantedCoroutine", &M::PermissionGrantedCoroutine);
}
