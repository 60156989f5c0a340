/*
 * Makes the platform components known to the engine's registry by name, chaining their fields and
 * methods onto each added type. The strings stand apart from the C++ identifiers, so renaming a
 * member leaves its registered name unchanged.
 */
#include "platform/register_platform_components.h"

#include "engine/core/registry.h"
#include "engine/media/render/camera.h"
#include "platform/minimap/minimap_stand_ins.h"
#include "platform/sky/sky_clock.h"
#include "platform/traffic/traffic_stand_ins.h"

void RegisterPlatformComponents(engine::ComponentRegistry& reg) {
    reg.add<TrafficSystem>("TrafficSystem")
        .field("player", &TrafficSystem::player)
        .field("started", &TrafficSystem::started)
        .field("startCount", &TrafficSystem::startCount)
        .method("StartTraffic", &TrafficSystem::StartTraffic);
    reg.add<TrafficSpawner>("TrafficSpawner")
        .field("trafficCarsParent", &TrafficSpawner::trafficCarsParent)
        .method("ShowTrafficCars", &TrafficSpawner::ShowTrafficCars);
    reg.add<TrafficVehicleCount>("TrafficVehicleCount")
        .field("vehicleCount", &TrafficVehicleCount::vehicleCount)
        .method("SetVehicleCount", &TrafficVehicleCount::SetVehicleCount);
    // The hour carries a range from 0 to kHoursPerDay, taken from the class so that both stay in
    // step.
    reg.add<SkyClock>("SkyClock")
        .field("hour", &SkyClock::hour, engine::FieldRange{0.0, SkyClock::kHoursPerDay});
    // Has no fields or methods to expose, so the name alone is registered.
    reg.add<MinimapCanvas>("MinimapCanvas");
    reg.add<MinimapNavigation>("MinimapNavigation")
        .field("player", &MinimapNavigation::player)
        .field("playerCamera", &MinimapNavigation::playerCamera);
}
