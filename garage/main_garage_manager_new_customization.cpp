// The back end of the canvas customisation screen (CarCustomizationManager): its rim list,
// full-body paint preview and four upgrades.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/material.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/main_garage_manager.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using M = MainGarageManager;

constexpr float kSelectorVolume = 0.6f;

// The customisation screen's four upgrades, by its index.
struct UpgradeRow {
    // Pointers to members rather than to fields, so the one static table fits whichever manager is
    // passed in; they are read as m.*unitPrice and this->*maxLevel.
    int M::*unitPrice;
    int M::*maxLevel;
    // Points at the live level in TheManager, while savedLevel names the preference that stores
    // the same level per car. A purchase has to raise both.
    int* level;
    const IntPref* savedLevel;
};

// A row's position is its public index: 0 engine, 1 transmission, 2 chassis, 3 turbo. The price
// and upgrade methods below pass these numbers as literals, so reordering the rows would sell the
// wrong upgrade.
const std::array<UpgradeRow, 4>& UpgradeRows() {
    static const std::array<UpgradeRow, 4> rows = {{
        {&M::enginePriceUnit, &M::engineMaxLevel, &TheManager::currentEngineLevel,
         &PrefKeys::CurrentEngineLevel},
        {&M::transmissionPriceUnit, &M::transmissionMaxLevel, &TheManager::currentTransmissionLevel,
         &PrefKeys::CurrentTransmissionLevel},
        {&M::chassisPriceUnit, &M::chassisMaxLevel, &TheManager::currentChassisLevel,
         &PrefKeys::CurrentChassisLevel},
        {&M::turboPriceUnit, &M::turboMaxLevel, &TheManager::currentTurboLevel,
         &PrefKeys::CurrentTurboLevel},
    }};
    return rows;
}

// Prices the next level as the unit price times the live level plus one: at a unit price of 500
// and level 2, the third level costs 1500. The row is not range-checked, so it must be 0 to 3.
int RowPrice(const M& m, int row) {
    const UpgradeRow& r = UpgradeRows()[static_cast<std::size_t>(row)];
    return m.*r.unitPrice * (*r.level + 1);
}

// Destroys the first `count` live entries; empty ones are skipped.
template <class List>
void DestroyEntries(const List& objects, std::size_t count) {
    // The count may exceed the list, because the loop also stops at the list's size. The list is
    // const, so its entries stay in place after their objects are destroyed.
    engine::Engine& e = engine::Engine::current();
    for (std::size_t k = 0; k < count && k < objects.size(); ++k) {
        if (engine::GameObject* o = objects[k].get()) {
            e.destroy(*o);
        }
    }
}

template <class List>
void DestroyAll(const List& objects) {
    DestroyEntries(objects, objects.size());
}

// An empty handle is skipped, so callers can pass wheel slots without checking them first.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

}  // namespace

// Needs a shown car in scp and a part keeper for the wheel anchors. The rims and tyres are built
// first, since SetRimSize scales the built rims and picks the visible tyre by the IDs that
// InstantiateTires collects.
void MainGarageManager::OpenRims_NewCustomization() {
    InstantiateRims();
    InstantiateTires();
    // The live size moves to the stock size without being saved, so leaving the screen has to
    // reload it, as Back_Rim_newCustomization does.
    TheManager::currentTireSizeID = scp->stockTireSizeID;
    SetRimSize(TheManager::currentTireSizeID);
    currentRimSizeLevel = getRimSizeLevel(TheManager::currentTireSizeID);
    currentShowingArray = showingRims;
    // The list starts on the rim the car wears (the first one when none matches), so the first
    // selection hides the rim the list shows, not an index of another list.
    currentArrayNumber = 0;
    // Position k means the same rim here and in the four per-wheel lists, which is why a single
    // number can drive them.
    for (std::size_t k = 0; k < showingRims.size(); ++k) {
        const auto part = showingRims[k] ? showingRims[k]->component<PartProperties>() : nullptr;
        if (part && part->partNo == TheManager::currentRimID) {
            currentArrayNumber = static_cast<int>(k);
            break;
        }
    }
    lastArrayNumber = currentArrayNumber;
    // The fitted wheels are hidden, not destroyed, while the try-on copies stand in their place.
    // One index walks both lists, so rimsFirst must be at least as long as tiresFirst.
    for (std::size_t k = 0; k < scp->tiresFirst.size(); ++k) {
        SetShown(scp->tiresFirst[k], false);
        SetShown(scp->rimsFirst[k], false);
    }
}

// Drops the try-on tyres and the car's hidden wheels, reloads the saved values and rebuilds the
// wheels from them. After an install the saved rim is the new one, so the same path serves both
// leaving and buying.
void MainGarageManager::Back_Rim_newCustomization() {
    for (const std::vector<Object>* wheel : {&tiresFL, &tiresFR, &tiresRL, &tiresRR}) {
        DestroyEntries(*wheel, tires.size());
    }
    DestroyAll(scp->tiresFirst);
    DestroyAll(scp->rimsFirst);
    // The saved rim and size, not the stock size the list started from.
    TheManager::GetCurrentCarValues(false);
    InstantiateCurrentRims(currentCarNumber, *scp);
    for (const std::vector<Object>* wheel :
         {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        // These are the copies on the wheels. The templates in showingRims are kept, so the next
        // opening reuses them without loading.
        DestroyAll(*wheel);
    }
}

// The index is an absolute position in the list, not a step. A bad one is logged and leaves the
// selection, price and sound untouched.
void MainGarageManager::SelectorArrow_NewCustomizaiton(int index) {
    if (index < 0 || index >= static_cast<int>(currentShowingArray.size())) {
        engine::Engine::current().log().error("No rim " + std::to_string(index) + " of " +
                                              std::to_string(currentShowingArray.size()) +
                                              " in the rim list");
        return;
    }
    // Taken before the overwrite, otherwise the position of the rim being left would be lost.
    lastArrayNumber = currentArrayNumber;
    currentArrayNumber = index;
    currentTuningType = "Parts";
    if (engine::AudioSource* click = clickAudioSource.get()) {
        click->playOneShot(bodyPartsSelectorClip, kSelectorVolume);
    }
    UpdateShowingRim();
    // A rim without PartProperties leaves the price as it was.
    if (const H<PartProperties> part = GetCurrentRimProperty()) {
        currentCustomizationPrice = part->price;
    }
}

engine::Handle<PartProperties> MainGarageManager::GetCurrentRimProperty() {
    // Cleared first, so a bad position, an empty entry or a rim without the component yields an
    // empty handle instead of the previous rim's properties.
    CurrentRimPartProprty = {};
    if (currentArrayNumber >= 0 &&
        currentArrayNumber < static_cast<int>(currentShowingArray.size())) {
        if (engine::GameObject* rim =
                currentShowingArray[static_cast<std::size_t>(currentArrayNumber)].get()) {
            CurrentRimPartProprty = rim->component<PartProperties>();
        }
    }
    return CurrentRimPartProprty;
}

// Loads the setter with the car's present colour and saved softness, then has it preview the given
// colour. Nothing is saved or charged here; both the setter and the main material must exist.
void MainGarageManager::OpenFullPaint_NewCustomization(engine::Color color) {
    TuningColorSetter& setter = *tuningColorSetter;
    setter.paintingType = "fullBody";
    setter.colorToSet = TheManager::carMainMaterial->color();
    setter.softness = GetPref(engine::Engine::current().prefs(), PrefKeys::CurrentBodySoftness,
                              TheManager::currentCarID);
    setter.metallic = 0.0f;
    setter.SetColor_NewCustomization(color);
    setter.ApplyColor_NewCustomization();
    // Must match the name tested by ApplyChanges_NewCustomization and looked up through
    // FindPartMenu, or the install would not find its row.
    currentCustomizationName = "FULL BODY PAINT";
}

int MainGarageManager::EngineCustomizationPrice() const {
    return RowPrice(*this, 0);
}
int MainGarageManager::TranmissionCustomizationPrice() const {
    return RowPrice(*this, 1);
}
int MainGarageManager::ChasisCustomizationPrice() const {
    return RowPrice(*this, 2);
}
int MainGarageManager::TurboCustomizationPrice() const {
    return RowPrice(*this, 3);
}

void MainGarageManager::UpgradeEngine_NewCstomization() {
    BuyUpgrade_NewCustomization(0);
}
void MainGarageManager::UpgradeTransmission_NewCustomization() {
    BuyUpgrade_NewCustomization(1);
}
void MainGarageManager::UpgradeChassis_NewCustomization() {
    BuyUpgrade_NewCustomization(2);
}
void MainGarageManager::UpgradeTurbo_NewCustomization() {
    BuyUpgrade_NewCustomization(3);
}

// Charges for one level and raises it. The price is published before the cash check, so the field
// holds the asked price even when the purchase is refused.
void MainGarageManager::BuyUpgrade_NewCustomization(int row) {
    engine::Prefs& prefs = engine::Engine::current().prefs();
    const UpgradeRow& r = UpgradeRows()[static_cast<std::size_t>(row)];
    currentCustomizationPrice = RowPrice(*this, row);
    const int cash = GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName);
    // Exact cash is enough: 1500 against a price of 1500 goes through and leaves 0.
    if (cash < currentCustomizationPrice) {
        return;
    }
    // Cash is stored per player, levels per car. The saved level rises from its own stored value
    // and the live one from memory, so they stay in step if they matched before.
    SetPref(prefs, PrefKeys::Cash, cash - currentCustomizationPrice, TheManager::currentPlayerName);
    SetPref(prefs, *r.savedLevel, GetPref(prefs, *r.savedLevel, currentCarID) + 1, currentCarID);
    *r.level += 1;
}

// Reads the saved level, not the live one. An index outside the table counts as fully upgraded, so
// an unknown row is not offered as something to buy.
bool MainGarageManager::IsFullyUpgraded(int index) const {
    if (index < 0 || index >= static_cast<int>(UpgradeRows().size())) {
        return true;
    }
    const UpgradeRow& r = UpgradeRows()[static_cast<std::size_t>(index)];
    return GetPref(engine::Engine::current().prefs(), *r.savedLevel, currentCarID) ==
           this->*r.maxLevel;
}
