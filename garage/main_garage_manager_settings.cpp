#include "engine/core/engine.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/main_garage_manager.h"
#include "garage/main_menu_script.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

constexpr float kMilesPerKilometre = 0.621371f;

void Tint(const engine::Handle<engine::UiButton>& button, const engine::Color& color) {
    if (engine::UiButton* b = button.get()) {
        b->setDefaultColor(color);
    }
}

void SetAll(const std::vector<engine::Handle<engine::UiLabel>>& labels, const std::string& text) {
    for (const engine::Handle<engine::UiLabel>& label : labels) {
        if (engine::UiLabel* l = label.get()) {
            l->text = text;
        }
    }
}

}  // namespace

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

void MainGarageManager::UpdateKMLabels() {
    SetAll(mapKMLabels, TheManager::currentDistanceUnit);
    SetAll(KMLabels, TheManager::currentDistanceUnit);
}

void MainGarageManager::SetGraphicsQuality() {
    // The level is read for the settings screen; nothing is applied from it.
    (void)GetPref(engine::Engine::current().prefs(), PrefKeys::CurrentGraphicsLevel);
}

void MainGarageManager::GetCarsPrice() {
    // Every showroom car is owned, so the driving scene offers none.
    MainMenuScript::carPriceGameplayPopup = 0;
}
