#pragma once

#include <array>
#include <string>

#include "engine/base/math/color.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

// The data of one car, carried by its template and read from it without instantiating.
class StockCarProperties : public engine::Component {
  public:
    using Object = engine::Handle<engine::GameObject>;

    // Stat values shown by the customisation screen.
    float DummySpeed = 0;
    float DummyAccelaration = 0;
    float DummyHandling = 0;
    float DummyTurbo = 0;

    std::string carID;
    // The car's level, the price factor of its parts.
    int requiredLevel = 0;
    // In cash, or in diamonds when diamondPrice.
    int price = 0;
    bool IsrewardedUnlock = false;
    int VideosToUnlock = 0;
    bool diamondPrice = false;

    engine::Color stockColor;
    float stockBodySoftness = 0;
    engine::Color stockRimColor;
    float stockRimMetallic = 0;
    float stockRimSoftness = 0;
    std::string stockTireSizeID;
    std::string stockRimID;
    std::string stockTireType;

    float stockTorque = 0;
    float stockTopSpeed = 0;
    float stockHandling = 0;
    float stockGearDelay = 0;
    float stockOffroadAbility = 0;

    // Descriptive values.
    float stockTireTime = 0;
    float stockDurability = 0;
    std::string stockTransmissionType;
    float stockAccelerationMenu = 0;
    float stockTopSpeedMenu = 0;
    float stockHandlingMenu = 0;
    int electricLevel = 0;
    std::string stockBuildType;
    float stockCarAttraction = 0;
    engine::Color stockFrontLightColor;
    engine::Color stockRearLightColor;
    float aerodynamicMultiplier = 0;

    engine::Color stockWindowColor;
    engine::Color stockCaliperColor;
    float stockCamber = 0;
    float stockSuspensionHeight = 0;
    float stockLevelPointMultiplier = 0;
    float stockCarViewDistance = 0;
    std::string carType;
    std::string fuelType;
    float weight = 0;
    // The unchanged wheel x, filled by the garage.
    float stockFrontPositionX = 0;
    float stockRearPositionX = 0;
    // The showroom car's first-made tyres and rims.
    std::array<Object, 4> tiresFirst;
    std::array<Object, 4> rimsFirst;
    float headLensStrenght = 0;

    // Rewarded videos watched for this car, under carID + "VideosWatched"; a write reaches
    // storage at once.
    int VideosWatched() const;
    void SetVideosWatched(int count);
    bool IsVideoUnlocked() const { return VideosWatched() >= VideosToUnlock; }

    static void Register(engine::ComponentRegistry& registry);
};
