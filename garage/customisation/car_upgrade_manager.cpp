/*
 * Runs a screen where a car's four stats are raised for cash, and its levels, paint and tyre are
 * kept in a saved record. The first enable loads the record, looks for the current car and applies
 * the saved entry to the selected one. After that each upgrade, paint or tyre change alters the
 * CarData first, then its CarSaveData entry, and saves the whole list. allCars and saveDataList
 * run in parallel under one index, and SelectedCar checks that index for both. playerCash changes
 * only in memory.
 */
#include "garage/customisation/car_upgrade_manager.h"

#include <string>

#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

using upgrade_record::CarData;
using upgrade_record::CarSaveData;
using upgrade_record::CarSaveManager;
using upgrade_record::CarStat;

namespace {

// {0} takes the stat's current value and {1} its level, so a stat at level 2 ends in "(Lv 2)".
std::string StatLine(std::string_view format, const CarStat& stat) {
    return engine::formatComposite(format, engine::formatFloat(stat.GetCurrentValue()),
                                   stat.currentLevel);
}

}  // namespace

void CarUpgradeManager::OnEnable() {
    // Later enables skip the set-up, so reopening the screen does not replace the levels in memory
    // with a fresh load.
    if (!setUp_) {
        setUp_ = true;
        SetUp();
    }
}

void CarUpgradeManager::SetUp() {
    engine::Engine& e = engine();
    // Has to come first: SelectedCar refuses an index beyond saveDataList, so no car could be
    // selected while the list is empty.
    saveDataList = CarSaveManager::Load(allCars);
    const std::string current = GetPref(e.prefs(), PrefKeys::CurrentCarID);
    for (std::size_t k = 0; k < allCars.size(); ++k) {
        // Null cars are skipped and the first match wins; without a match selectedCarIndex keeps
        // the value it already had.
        if (allCars[k] && allCars[k]->carID == current) {
            selectedCarIndex = static_cast<int>(k);
            break;
        }
    }
    // Only the selected car gets its saved entry here; another car gets its own when SelectCar
    // picks it.
    if (CarData* car = SelectedCar()) {
        ApplyDataToCar(*car, *SelectedEntry());
    }
    UpdateUI();
    e.log().info("CurrentCarID " + current);
    const struct {
        const IntPref* key;
        int* level;
    } levels[] = {{&PrefKeys::CurrentEngineLevel, &TheManager::currentEngineLevel},
                  {&PrefKeys::CurrentTransmissionLevel, &TheManager::currentTransmissionLevel},
                  {&PrefKeys::CurrentTurboLevel, &TheManager::currentTurboLevel},
                  {&PrefKeys::CurrentTireLevel, &TheManager::currentTireLevel},
                  {&PrefKeys::CurrentSuspensionLevel, &TheManager::currentSuspensionLevel},
                  {&PrefKeys::CurrentChassisLevel, &TheManager::currentChassisLevel}};
    // Each level is read for the current car's ID and overwrites the matching TheManager static,
    // apart from the four stats of this screen.
    for (const auto& row : levels) {
        *row.level = GetPref(e.prefs(), *row.key, current);
        e.log().info(std::string(row.key->text) + " " + std::to_string(*row.level));
    }
}

CarData* CarUpgradeManager::SelectedCar() {
    // The index must fit both lists: with three cars and two entries, index 2 is refused. The null
    // test stands last because it already indexes allCars.
    if (selectedCarIndex < 0 || selectedCarIndex >= static_cast<int>(allCars.size()) ||
        selectedCarIndex >= static_cast<int>(saveDataList.size()) ||
        !allCars[static_cast<std::size_t>(selectedCarIndex)]) {
        engine().log().error("Upgrade record: no car at index " + std::to_string(selectedCarIndex));
        return nullptr;
    }
    return allCars[static_cast<std::size_t>(selectedCarIndex)].get();
}

CarSaveData* CarUpgradeManager::SelectedEntry() {
    // The pointer leads into saveDataList, so it must not be kept across anything that reassigns
    // or resizes the list.
    return SelectedCar() ? &saveDataList[static_cast<std::size_t>(selectedCarIndex)] : nullptr;
}

void CarUpgradeManager::SelectCar(int index) {
    // The index is stored before it is checked; while it names no car, upgrades and choices return
    // without effect.
    selectedCarIndex = index;
    if (CarData* car = SelectedCar()) {
        ApplyDataToCar(*car, *SelectedEntry());
    }
    UpdateUI();
}

void CarUpgradeManager::UpgradeTopSpeed() {
    UpgradeStat(&CarData::topSpeed);
}
void CarUpgradeManager::UpgradeEnginePower() {
    UpgradeStat(&CarData::enginePower);
}
void CarUpgradeManager::UpgradeBraking() {
    UpgradeStat(&CarData::brakingPower);
}
void CarUpgradeManager::UpgradeTorque() {
    UpgradeStat(&CarData::torque);
}

// The member pointer picks the stat, so the four upgrade buttons share one set of level and cash
// checks.
void CarUpgradeManager::UpgradeStat(CarStat CarData::*statOf) {
    CarData* car = SelectedCar();
    if (!car) {
        return;
    }
    CarStat& stat = car->*statOf;
    engine::Log& log = engine().log();
    if (stat.currentLevel >= stat.maxUpgradeLevels) {
        log.info("Max level reached!");
        return;
    }
    // The price grows with the level already reached: base 100 and increment 50 give 100 at level
    // 0 and 200 at level 2.
    const int cost = stat.baseCost + stat.currentLevel * stat.costIncrement;
    if (playerCash < cost) {
        log.info("Not enough cash!");
        return;
    }
    playerCash -= cost;
    // The level must rise before SaveCarData, which copies currentLevel into the entry.
    stat.Upgrade();
    SaveCarData();
    UpdateUI();
    log.info("Upgrade successful!");
}

void CarUpgradeManager::SaveCarData() {
    CarData* car = SelectedCar();
    if (!car) {
        return;
    }
    CarSaveData& entry = *SelectedEntry();
    entry.topSpeedLevel = car->topSpeed.currentLevel;
    entry.enginePowerLevel = car->enginePower.currentLevel;
    entry.brakingPowerLevel = car->brakingPower.currentLevel;
    entry.torqueLevel = car->torque.currentLevel;
    // The tyre index is read back from the car, so the record holds what the car reports. The
    // colour is not copied here; ChangePaintColor writes it to the entry itself.
    entry.selectedTyreIndex = car->SelectedTyre();
    CarSaveManager::Save(allCars, saveDataList);
}

void CarUpgradeManager::ChangePaintColor(int colorIndex) {
    CarData* car = SelectedCar();
    if (!car) {
        return;
    }
    car->SetSelectedColor(colorIndex);
    // The record keeps the index as given; the car data holds it clamped.
    SelectedEntry()->selectedColorIndex = colorIndex;
    SaveCarData();
    UpdateUI();
}

void CarUpgradeManager::ChangeTyre(int tyreIndex) {
    // A negative index is dropped before the car lookup, so it changes nothing and logs nothing.
    if (tyreIndex < 0) {
        return;
    }
    CarData* car = SelectedCar();
    if (!car) {
        return;
    }
    car->SetSelectedTyre(tyreIndex);
    SelectedEntry()->selectedTyreIndex = tyreIndex;
    SaveCarData();
    engine().log().info("Changed tyre to index: " + std::to_string(tyreIndex));
}

void CarUpgradeManager::ApplyDataToCar(CarData& car, const CarSaveData& entry) {
    CarSaveManager::ApplySaveData(car, entry);
}

void CarUpgradeManager::UpdateUI() {
    // Cash is written before the car is looked up, so it stays current even when no car is
    // selected.
    if (engine::Text* cash = cashText.get()) {
        cash->text = "Cash: $" + std::to_string(playerCash);
    }
    engine::Text* stats = statText.get();
    if (!stats) {
        return;
    }
    const CarData* car = SelectedCar();
    if (!car) {
        return;
    }
    stats->text = StatLine("Top Speed: {0} (Lv {1})\n", car->topSpeed) +
                  StatLine("Engine Power: {0} (Lv {1})\n", car->enginePower) +
                  StatLine("Braking: {0} (Lv {1})\n", car->brakingPower) +
                  StatLine("Torque: {0} (Lv {1})", car->torque);
}

void RegisterCarUpgradeManager(engine::ComponentRegistry& reg) {
    using M = CarUpgradeManager;
    reg.add<M>("CarUpgradeManager")
        .field("allCars", &M::allCars)
        .field("selectedCarIndex", &M::selectedCarIndex)
        .field("playerCash", &M::playerCash)
        .field("cashText", &M::cashText)
        .field("statText", &M::statText)
        .method("SelectCar", &M::SelectCar)
        .method("UpgradeTopSpeed", &M::UpgradeTopSpeed)
        .method("UpgradeEnginePower", &M::UpgradeEnginePower)
        .method("UpgradeBraking", &M::UpgradeBraking)
        .method("UpgradeTorque", &M::UpgradeTorque)
        .method("ChangePaintColor", &M::ChangePaintColor)
        .method("ChangeTyre", &M::ChangeTyre);
}
