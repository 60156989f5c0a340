/*
 * Turns a car's stock figures and saved upgrade levels into the values the controller and the
 * stats display fields hold. GetStockPerformanceValues overwrites the working members from the
 * car's template, and GetPerformanceValues then adjusts them by upgrade level, so the stock read
 * must come first. GetNormalizedPerformanceValues runs both in that order and scales the results.
 * SetCarPerformance and SetSuspension write to the controller and its wheels.
 */
#include <array>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/required_template.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// The current car's data, read from its template; a car without one is an engine error.
StockCarProperties& CurrentStock() {
    // The path follows currentCarID at the time of the call, so ID "7" reads "CarPrefabs/7_Car".
    // The result refers to the component itself, not a copy, which is why callers here hold it as
    // const.
    return *RequiredTemplate(engine::Engine::current(),
                             "CarPrefabs/" + TheManager::currentCarID + "_Car")
                .component<StockCarProperties>();
}

void SetLocalX(engine::Transform& t, float x) {
    engine::Vector3 p = t.localPosition();
    p.x = x;
    t.setLocalPosition(p);
}

}  // namespace

// Starts from freshly read stock figures and scales them down for the controller: a stock torque
// of 1300 becomes 1000 and a top speed of 240 becomes 200.
void TheManager::SetCarPerformance() {
    GetStockPerformanceValues();
    Kelvo_CarControllerV3& c = *refs.kelvo_controller;
    c.engineTorque = engineTorqueToSet / 1.3f;
    c.maxspeed = maxSpeedToSet / 1.2f;
    c.brakeTorque = 5000.0f;
    c.useTurbo = true;
    c.gearShiftingDelay = gearDelayToSet;
    CarKeeper& keeper = *refs.carKeeper;
    if (keeper.updateEnginePitch) {
        // The level is not refreshed here; GetCurrentPerformanceValues must have read it for this
        // car, and the pitch table needs an entry for it.
        c.maxEngineSoundPitch = engine::checkedIndex(keeper.enginePitch, currentEngineLevel);
    }
    c.maxEngineSoundVolume = 1.0f;
    c._wheelTypeChoise = WheelType::AWD;
}

void TheManager::SetSuspension(float camberValue, float heightValue) {
    Kelvo_CarControllerV3& c = *refs.kelvo_controller;
    // Offsets start from the stock positions, not the present ones, so repeated calls do not add
    // up. Camber moves the rear twice as far as the front: a value of 4 adds 0.01 in front and
    // 0.02 behind. The left wheels take the negated offset, which keeps the axle symmetrical.
    const float front = stockFrontPositionX + camberValue / 400.0f;
    const float rear = stockRearPositionX + camberValue / 200.0f;
    const std::array<std::pair<Kelvo_WheelCollider*, float>, 4> wheels = {{
        {&*c.FrontLeftWheelCollider, -front},
        {&*c.FrontRightWheelCollider, front},
        {&*c.RearLeftWheelCollider, -rear},
        {&*c.RearRightWheelCollider, rear},
    }};
    for (const auto& [wheel, x] : wheels) {
        wheel->camber = camberValue;
        SetLocalX(wheel->transform(), x);
        wheel->gameObject()
            .component<engine::physics::WheelColliderComponent>()
            ->suspensionDistance = heightValue;
    }
}

float TheManager::CurrentRimSize(std::string_view tireSizeID) {
    static constexpr std::array<std::pair<std::string_view, float>, 7> kSizes = {{
        {"010", 1.21f},
        {"020", 1.17f},
        {"030", 1.09f},
        {"040", 1.0f},
        {"050", 0.9f},
        {"060", 0.8f},
        {"070", 0.75f},
    }};
    for (const auto& [id, size] : kSizes) {
        if (id == tireSizeID) {
            return size;
        }
    }
    // An ID outside the table gets the same size as "040". Matching is exact, so "10" does not
    // find "010".
    return 1.0f;
}

void TheManager::GetStockPerformanceValues() {
    const StockCarProperties& stock = CurrentStock();
    engineTorqueToSet = stock.stockTorque;
    maxSpeedToSet = stock.stockTopSpeed;
    steerHelperToSet = stock.stockHandling;
    gearDelayToSet = stock.stockGearDelay;
    currentOffroadAbility = stock.stockOffroadAbility;
}

void TheManager::GetCurrentPerformanceValues() {
    const engine::Prefs& prefs = engine::Engine::current().prefs();
    const std::string& id = currentCarID;
    currentEngineLevel = GetPref(prefs, PrefKeys::CurrentEngineLevel, id);
    currentTransmissionLevel = GetPref(prefs, PrefKeys::CurrentTransmissionLevel, id);
    currentTurboLevel = GetPref(prefs, PrefKeys::CurrentTurboLevel, id);
    currentTireLevel = GetPref(prefs, PrefKeys::CurrentTireLevel, id);
    currentSuspensionLevel = GetPref(prefs, PrefKeys::CurrentSuspensionLevel, id);
    currentChassisLevel = GetPref(prefs, PrefKeys::CurrentChassisLevel, id);
}

void TheManager::GetPerformanceValues() {
    GetCurrentPerformanceValues();
    const float engineLevel = static_cast<float>(currentEngineLevel);
    const float transmission = static_cast<float>(currentTransmissionLevel);
    const float turbo = static_cast<float>(currentTurboLevel);
    const float tire = static_cast<float>(currentTireLevel);
    const float suspension = static_cast<float>(currentSuspensionLevel);
    const float chassis = static_cast<float>(currentChassisLevel);
    transmissionBarMultiplier = transmission * 0.01f;
    // Works on the stock delay already in the member, so a second run without a new stock read
    // would subtract again. Level 6 takes off 0.2.
    gearDelayToSet -= transmission / 30.0f;
    turboToSet = turbo / 14.0f;
    tireTime += suspension / 3.0f + tire;
    maxSpeed = 200.0f;
    // Also adds to the stock value: engine level 2 and turbo level 3 give 180 + 120 = 300 extra
    // torque.
    engineTorqueToSet += 90.0f * engineLevel + 40.0f * turbo;
    maxSpeedToSet += engineLevel + transmission + turbo;
    durability += 0.25f * transmission + suspension / 3.0f + chassis;
}

void TheManager::GetNormalizedPerformanceValues(bool /*unused*/) {
    GetStockPerformanceValues();
    GetPerformanceValues();
    // Maps 17 to 0 and 62 to 1; durability below maps 3 to 0 and 43 to 1. Neither result is
    // clamped, so values outside those ranges fall outside 0 to 1.
    normalizedTires = (tireTime - 17.0f) / 45.0f;
    normalizedDurability = (durability - 3.0f) / 40.0f;
    normalizedTorque = transmissionBarMultiplier / 1.5f + (engineTorqueToSet - 1800.0f) / 4500.0f +
                       static_cast<float>(currentTurboLevel) / 100.0f;
    const StockCarProperties& stock = CurrentStock();
    currentCarType = stock.carType;
    currentFuelType = stock.fuelType;
    currentWeight = stock.weight;
    // Depends on the transmission level that GetPerformanceValues has just read: below 2 gives
    // FWD, 2 to 9 RWD, and 10 or more AWD.
    currentDriveline = defaultDrivelineTransmission();
}

std::string TheManager::defaultDrivelineTransmission() {
    if (currentTransmissionLevel < 2) {
        return "FWD";
    }
    if (currentTransmissionLevel < 10) {
        return "RWD";
    }
    return "AWD";
}
