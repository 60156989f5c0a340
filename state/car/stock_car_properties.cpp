/*
 * Gives access to a car's saved video count and lists its data for the component registry. The
 * count lives in the preferences under carID rather than in the component, so a template and its
 * copies with the same carID read the same number. IsVideoUnlocked compares that number with
 * VideosToUnlock: with 3 required, counts of 0 to 2 leave the car locked and 3 unlocks it, while a
 * requirement of 0 is met by a count of 0.
 */
#include "state/car/stock_car_properties.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "state/prefs/pref_access.h"

// Reads the preference on each call, so a change made through another component with this carID is
// seen at once.
int StockCarProperties::VideosWatched() const {
    return GetPref(engine().prefs(), PrefKeys::VideosWatched, carID);
}

// Replaces the stored total, so counting one more video means passing VideosWatched() + 1.
void StockCarProperties::SetVideosWatched(int count) {
    SetPref(engine().prefs(), PrefKeys::VideosWatched, count, carID);
}

void StockCarProperties::Register(engine::ComponentRegistry& registry) {
    using S = StockCarProperties;
    // Each field is registered under its member's exact spelling, odd ones included, so renaming a
    // member means deciding whether its quoted name changes too. tiresFirst and rimsFirst are left
    // out: they hold handles to showroom objects, not values of the car. A new data member needs
    // its own line here to be reachable by name.
    registry.add<S>("StockCarProperties")
        .field("DummySpeed", &S::DummySpeed)
        .field("DummyAccelaration", &S::DummyAccelaration)
        .field("DummyHandling", &S::DummyHandling)
        .field("DummyTurbo", &S::DummyTurbo)
        .field("carID", &S::carID)
        .field("requiredLevel", &S::requiredLevel)
        .field("price", &S::price)
        .field("IsrewardedUnlock", &S::IsrewardedUnlock)
        .field("VideosToUnlock", &S::VideosToUnlock)
        .field("diamondPrice", &S::diamondPrice)
        .field("stockColor", &S::stockColor)
        .field("stockBodySoftness", &S::stockBodySoftness)
        .field("stockRimColor", &S::stockRimColor)
        .field("stockRimMetallic", &S::stockRimMetallic)
        .field("stockRimSoftness", &S::stockRimSoftness)
        .field("stockTireSizeID", &S::stockTireSizeID)
        .field("stockRimID", &S::stockRimID)
        .field("stockTireType", &S::stockTireType)
        .field("stockTorque", &S::stockTorque)
        .field("stockTopSpeed", &S::stockTopSpeed)
        .field("stockHandling", &S::stockHandling)
        .field("stockGearDelay", &S::stockGearDelay)
        .field("stockOffroadAbility", &S::stockOffroadAbility)
        .field("stockTireTime", &S::stockTireTime)
        .field("stockDurability", &S::stockDurability)
        .field("stockTransmissionType", &S::stockTransmissionType)
        .field("stockAccelerationMenu", &S::stockAccelerationMenu)
        .field("stockTopSpeedMenu", &S::stockTopSpeedMenu)
        .field("stockHandlingMenu", &S::stockHandlingMenu)
        .field("electricLevel", &S::electricLevel)
        .field("stockBuildType", &S::stockBuildType)
        .field("stockCarAttraction", &S::stockCarAttraction)
        .field("stockFrontLightColor", &S::stockFrontLightColor)
        .field("stockRearLightColor", &S::stockRearLightColor)
        .field("aerodynamicMultiplier", &S::aerodynamicMultiplier)
        .field("stockWindowColor", &S::stockWindowColor)
        .field("stockCaliperColor", &S::stockCaliperColor)
        .field("stockCamber", &S::stockCamber)
        .field("stockSuspensionHeight", &S::stockSuspensionHeight)
        .field("stockLevelPointMultiplier", &S::stockLevelPointMultiplier)
        .field("stockCarViewDistance", &S::stockCarViewDistance)
        .field("carType", &S::carType)
        .field("fuelType", &S::fuelType)
        .field("weight", &S::weight)
        .field("stockFrontPositionX", &S::stockFrontPositionX)
        .field("stockRearPositionX", &S::stockRearPositionX)
        .field("headLensStrenght", &S::headLensStrenght);
}
