// The six performance upgrades, bought level by level.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::Vector3;
using garage_ui::N0;
using garage_ui::SetActive;
using M = MainGarageManager;

// Both volumes are used in one purchase: this one for the install clip on effectAudioSource, the
// next for the upgrade clip on clickAudioSource.
constexpr float kEffectClipVolume = 0.5f;
constexpr float kUpgradeClipVolume = 0.7f;
constexpr Vector3 kUpgradeCenter{-1.0f, 0.67f, 0.0f};

// One upgrade: its fields on the garage, its saved key and its level in TheManager.
struct UpgradeRow {
    // Pointers to members let one table hold no garage data of its own; each value is read through
    // this->* when a row is shown or bought.
    int M::*maxLevel;
    int M::*priceUnit;
    engine::Handle<engine::UiLabel> M::*levelLabel;
    engine::Handle<engine::UiLabel> M::*priceLabel;
    engine::Handle<engine::UiSprite> M::*fillCircle;
    M::Object M::*maxObject;
    M::Object M::*button;
    const IntPref* key;
    // Points at a static in TheManager, so reading it gives the level at that moment, and
    // BuyUpgrade raises the level through it.
    int* level;
};

// The position of a row is its index in BuyUpgrade: engine 0, turbo 1, tires 2, transmission 3,
// chassis 4, suspension 5. Reordering rows without changing the Upgrade methods below would make a
// button buy another upgrade.
const std::array<UpgradeRow, 6> kUpgrades = {{
    {&M::engineMaxLevel, &M::enginePriceUnit, &M::engineLevelLabel, &M::enginePriceLabel,
     &M::engineFillCircle, &M::engineMaxObject, &M::engineButton, &PrefKeys::CurrentEngineLevel,
     &TheManager::currentEngineLevel},
    {&M::turboMaxLevel, &M::turboPriceUnit, &M::turboLevelLabel, &M::turboPriceLabel,
     &M::turboFillCircle, &M::turboMaxObject, &M::turboButton, &PrefKeys::CurrentTurboLevel,
     &TheManager::currentTurboLevel},
    {&M::tiresMaxLevel, &M::tiresPriceUnit, &M::tiresLevelLabel, &M::tiresPriceLabel,
     &M::tiresFillCircle, &M::tiresMaxObject, &M::tiresButton, &PrefKeys::CurrentTireLevel,
     &TheManager::currentTireLevel},
    {&M::transmissionMaxLevel, &M::transmissionPriceUnit, &M::transmissionLevelLabel,
     &M::transmissionPriceLabel, &M::transmissionFillCircle, &M::transmissionMaxObject,
     &M::transmissionButton, &PrefKeys::CurrentTransmissionLevel,
     &TheManager::currentTransmissionLevel},
    {&M::chassisMaxLevel, &M::chassisPriceUnit, &M::chassisLevelLabel, &M::chassisPriceLabel,
     &M::chassisFillCircle, &M::chassisMaxObject, &M::chassisButton, &PrefKeys::CurrentChassisLevel,
     &TheManager::currentChassisLevel},
    {&M::suspensionMaxLevel, &M::suspensionPriceUnit, &M::suspensionLevelLabel,
     &M::suspensionPriceLabel, &M::suspensionFillCircle, &M::suspensionMaxObject,
     &M::suspensionButton, &PrefKeys::CurrentSuspensionLevel, &TheManager::currentSuspensionLevel},
}};

// Unit x (level + 1) x the car's level, as an exact integer.
int NextLevelPrice(int unit, int level) {
    // The +1 prices the level about to be bought, so level 0 is not free. With unit 500, level 2
    // and car level 3 the price is 500 x 3 x 3 = 4500.
    return unit * (level + 1) * TheManager::currentCarLevel;
}

}  // namespace

// The index goes into the table unchecked, so callers must pass 0 to 5.
void MainGarageManager::ShowUpgradeRow(int index, int level) {
    const UpgradeRow& row = kUpgrades[static_cast<std::size_t>(index)];
    const int max = this->*row.maxLevel;
    garage_ui::SetText(this->*row.levelLabel, std::to_string(level));
    if (engine::UiSprite* fill = (this->*row.fillCircle).get()) {
        // The casts come before the division, so 3 of 5 fills 0.6 where integers would give 0. A
        // maximum of zero shows a full circle and avoids dividing by zero.
        fill->setFillAmount(max > 0 ? static_cast<float>(level) / static_cast<float>(max) : 1.0f);
    }
    // The max mark and the buy button are opposites, so one replaces the other. A level above the
    // maximum also counts as full.
    const bool full = level >= max;
    SetActive(this->*row.maxObject, full);
    SetActive(this->*row.button, !full);
    garage_ui::SetText(this->*row.priceLabel, N0(NextLevelPrice(this->*row.priceUnit, level)));
}

void MainGarageManager::OpenUpgrade() {
    engine::Engine& e = engine::Engine::current();
    StartRoutine(ChangeTitle("UPGRADE"));
    // Without a selected car the saved id stays as it was.
    if (scp) {
        SetPref(e.prefs(), PrefKeys::CurrentCarID, scp->carID);
    }
    SetActive(cameraRotateButton, false);
    TheManager::GetCurrentCarValues(true);
    // ConfirmYes branches on this string, and "Upgrade" matches none of its cases; purchases here
    // go straight through BuyUpgrade.
    currentMenu = "Upgrade";
    const std::string ease = "easeInOutCubic";
    if (cameraCenter) {
        ArgRotate(*cameraCenter,
                  {{"y", -145.0f}, {"z", -10.0f}, {"time", 1.0f}, {"easetype", ease}});
        ArgMove(*cameraCenter, {{"position", kUpgradeCenter}, {"time", 1.0f}, {"easetype", ease}});
    }
    if (cameraRotatePivot) {
        ArgRotate(
            *cameraRotatePivot,
            {{"rotation", Vector3::zero()}, {"time", 1.0f}, {"islocal", true}, {"easetype", ease}});
    }
    garage_ui::FadeIn(upgradeParent);
    SetActive(selectCarParent, false);
    SetActive(topLeftButtonsParent, false);
    SetActive(backButtonObject, true);
    // The rows below read TheManager's levels through pointers, so any refresh of those levels has
    // to come before the loop.
    TheManager::GetCurrentPerformanceValues();
    for (std::size_t k = 0; k < kUpgrades.size(); ++k) {
        ShowUpgradeRow(static_cast<int>(k), *kUpgrades[k].level);
    }
}

// Checks the cash, charges it, saves the level and then redraws. With 5000 cash and a price of
// 4500, 500 remains and the level rises by one.
void MainGarageManager::BuyUpgrade(int index) {
    engine::Prefs& prefs = engine::Engine::current().prefs();
    const UpgradeRow& row = kUpgrades[static_cast<std::size_t>(index)];
    // The price must be taken before the level rises. The field is shared with the customisation
    // menus and is overwritten even when the purchase is refused.
    currentCustomizationPrice = NextLevelPrice(this->*row.priceUnit, *row.level);
    const int cash = GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName);
    // Cash equal to the price is enough and leaves zero. The return comes before any write, so a
    // refusal changes neither cash nor level.
    if (cash < currentCustomizationPrice) {
        OpenMarket();
        return;
    }
    SetPref(prefs, PrefKeys::Cash, cash - currentCustomizationPrice, TheManager::currentPlayerName);
    // Cash is stored per player, levels per car. The saved level and the one in memory each go up
    // by one separately, so they match afterwards only if they matched before.
    SetPref(prefs, *row.key, GetPref(prefs, *row.key, currentCarID) + 1, currentCarID);
    *row.level += 1;
    // The effect takes its place from the button, which the redraw below may hide once the level
    // is full.
    if (engine::GameObject* button = (this->*row.button).get()) {
        UpgradePerformanceVisual(button->transform());
    }
    ShowUpgradeRow(index, *row.level);
    UpdateMainLabels();
}

// This and the five methods below differ only in the row index they pass.
void MainGarageManager::UpgradeEngine() {
    BuyUpgrade(0);
}
void MainGarageManager::UpgradeTurbo() {
    BuyUpgrade(1);
}
void MainGarageManager::UpgradeTires() {
    BuyUpgrade(2);
}
void MainGarageManager::UpgradeTransmission() {
    BuyUpgrade(3);
}
void MainGarageManager::UpgradeChassis() {
    BuyUpgrade(4);
}
void MainGarageManager::UpgradeSuspension() {
    BuyUpgrade(5);
}

void MainGarageManager::UpgradePerformanceVisual(engine::Transform& pos) {
    PlayInstallClip(kEffectClipVolume);
    if (clickAudioSource) {
        clickAudioSource->playOneShot(upgradeClip, kUpgradeClipVolume);
    }
    if (engine::GameObject* effect = upgradeEffectParent.get()) {
        // The effect object is shared by the six upgrades, so it is moved to the given button each
        // time.
        effect->transform().setPosition(pos.position());
        // Alpha is cleared before the object is activated, so it does not appear at the opacity
        // left from an earlier purchase.
        if (auto widget = effect->component<engine::UiWidget>()) {
            widget->setAlpha(0.0f);
        }
        TheManager::AlphaTweener(*effect);
        effect->SetActive(true);
    }
    if (engine::GameObject* arrow = upgradeEffectArrow.get()) {
        TheManager::PositionTweener(*arrow);
    }
}

// Hides the effect that UpgradePerformanceVisual leaves active.
void MainGarageManager::DisableUpgradeVisual() {
    SetActive(upgradeEffectParent, false);
}

// Works out the engine upgrade's next price from the current level on each call, without reading
// currentCustomizationPrice.
int MainGarageManager::GetCurrentCusotmizationPrice() const {
    return NextLevelPrice(enginePriceUnit, TheManager::currentEngineLevel);
}
