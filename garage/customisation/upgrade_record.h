#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {
class ComponentRegistry;
class Log;
class Prefs;
}  // namespace engine

// The compact upgrade screen's data: four stats per car in five paid levels, and the one JSON
// text under "CarSaveData" that keeps every car's levels, tyre and colour.
namespace upgrade_record {

// One upgradable stat of a car (editor-set in the car's CarData).
struct CarStat {
    float baseValue = 100.0f;
    float maxValue = 200.0f;
    int maxUpgradeLevels = 5;
    float upgradeIncrement = 10.0f;
    int baseCost = 100;
    int costIncrement = 50;
    int currentLevel = 0;

    // baseValue + upgradeIncrement x level, capped at maxValue.
    float GetCurrentValue() const;
    bool CanUpgrade() const { return currentLevel < maxUpgradeLevels; }
    // The price of the next level.
    int GetCurrentCost() const { return baseCost + costIncrement * currentLevel; }
    void Upgrade();
};

// A car's stats and choices, one asset per car.
class CarData : public engine::Asset {
  public:
    std::string carID;
    CarStat topSpeed;
    CarStat enginePower;
    CarStat brakingPower;
    CarStat torque;
    int selectedTyre = 0;
    int selectedColor = 0;

    int SelectedTyre() const { return selectedTyre; }
    // Negative indices are kept out of the car data.
    void SetSelectedTyre(int value) { selectedTyre = value < 0 ? 0 : value; }
    int SelectedColor() const { return selectedColor; }
    void SetSelectedColor(int value) { selectedColor = value < 0 ? 0 : value; }
};

// One car's entry of the stored record.
struct CarSaveData {
    int topSpeedLevel = 0;
    int enginePowerLevel = 0;
    int brakingPowerLevel = 0;
    int torqueLevel = 0;
    int selectedTyreIndex = 0;
    int selectedColorIndex = 0;
    // Written empty; kept so the stored shape stays the same.
    std::vector<float> paintColor;
};

using CarList = std::vector<std::shared_ptr<CarData>>;

// Reads and writes the record under "CarSaveData".
class CarSaveManager {
  public:
    static constexpr std::string_view SaveKey = "CarSaveData";

    // The stored shape: {"items": [...]}.
    template <class T>
    struct Wrapper {
        std::vector<T> items;
    };

    // Writes the whole list, saves the store at once and logs "Car data saved: " + the text.
    // The car list is not used.
    static void Save(const CarList& cars, const std::vector<CarSaveData>& entries);
    // The stored list. Without a record, one entry per car from its current levels, saved at
    // once. A record that cannot be read is logged and the list is built from the cars without
    // touching what is stored; a record shorter than the car list is logged and extended from
    // the cars' levels.
    static std::vector<CarSaveData> Load(const CarList& cars);
    // Copies the four levels, the tyre and the colour (negatives become 0) to the car.
    static void ApplySaveData(CarData& car, const CarSaveData& entry);

    // The record text: compact, members in their stored order.
    static std::string ToJson(const Wrapper<CarSaveData>& wrapper);
    // Empty when the text is not a record (logged with the reason).
    static std::optional<Wrapper<CarSaveData>> FromJson(std::string_view text, engine::Log& log);
    // The entry a car's current values give.
    static CarSaveData EntryOf(const CarData& car);
};

void RegisterUpgradeRecord(engine::ComponentRegistry& registry);

}  // namespace upgrade_record
