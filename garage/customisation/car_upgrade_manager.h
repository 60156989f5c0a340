#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "garage/customisation/upgrade_record.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The compact upgrade screen: four stats per car bought from its own cash (not stored), every
// car's levels and choices kept in the upgrade record.
class CarUpgradeManager : public engine::Component {
  public:
    upgrade_record::CarList allCars;
    int selectedCarIndex = 0;
    int playerCash = 1000;
    engine::Handle<engine::Text> cashText;
    engine::Handle<engine::Text> statText;
    std::vector<upgrade_record::CarSaveData> saveDataList;

    void OnEnable() override;

    void SelectCar(int index);
    void UpgradeTopSpeed();
    void UpgradeEnginePower();
    void UpgradeBraking();
    void UpgradeTorque();
    void ChangePaintColor(int colorIndex);
    void ChangeTyre(int tyreIndex);
    void ApplyDataToCar(upgrade_record::CarData& car, const upgrade_record::CarSaveData& entry);

  private:
    void SetUp();
    void UpgradeStat(upgrade_record::CarStat upgrade_record::CarData::*stat);
    void SaveCarData();
    void UpdateUI();
    // The selected car and its entry, or null (logged) when the index names none.
    upgrade_record::CarData* SelectedCar();
    upgrade_record::CarSaveData* SelectedEntry();

    bool setUp_ = false;
};

void RegisterCarUpgradeManager(engine::ComponentRegistry& registry);
