#pragma once

#include <filesystem>

#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "engine/physics/register_physics.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/prefs/pref_access.h"
#include "state/register_state_components.h"

namespace driving_test {

// Every static a driving test can leave behind, cleared before and after each scene.
inline void ResetDrivingTestStatics() {
    ResetStateStatics();
    ResetCarStatics();
    ResetServicesStatics();
    ResetDrivingStatics();
}

// The saved car the driving scene builds: car "010" on its own rims and tyres, the chase
// camera at its usual distance and full volume.
inline void SaveCar010(engine::Prefs& p) {
    SetPref(p, PrefKeys::CurrentCarID, "010");
    SetPref(p, PrefKeys::CurrentRimID, "010", "010");
    SetPref(p, PrefKeys::CurrentTireSizeID, "040", "010");
    SetPref(p, PrefKeys::CurrentTireType, "Standard", "010");
    SetPref(p, PrefKeys::CarViewDistanceMultiplier, 1.0f);
    SetPref(p, PrefKeys::AudioVolume, 1.0f);
}

// The car test ground of tests/data/car with every game layer up to driving registered.
inline engine::EngineConfig CarTestGroundConfig() {
    engine::EngineConfig config;
    config.contentDir = std::filesystem::path(DRIFTYARD_TEST_DATA) / "car";
    config.buildList = {"CarTestGround"};
    config.registrations = {&engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
                            &RegisterPlatformComponents,      &RegisterStateComponents,
                            &RegisterCarComponents,           &RegisterServicesComponents,
                            &RegisterDrivingComponents};
    return config;
}

}  // namespace driving_test
