/*
 * Dims a light's flare as the camera moves away from a pivot shared by its class. OnEnable adds
 * the flare and stores its starting brightness, from which Update works out each frame's value
 * afresh. Subclasses supply the pivot and may scale the result.
 */
#include "state/car/car_lens_flares.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/render/effects.h"
#include "state/the_manager.h"

namespace {

// Metres squared over which a flare loses one unit of brightness.
constexpr float kFadeSquaredDistance = 70.0f;

}  // namespace

void CarLensFlareFade::OnEnable() {
    // Only the first enable may run this: a repeat would add another flare and take a faded
    // brightness as the start value.
    if (taken_) {
        return;
    }
    taken_ = true;
    gameObject().AddComponent<engine::LensFlare>();
    lf = gameObject().component<engine::LensFlare>();
    sb = lf->brightness;
}

void CarLensFlareFade::Update() {
    const engine::Vector3 camera = TheManager::refs.cameraPosition->position();
    distance = engine::Vector3::distance(camera, Pivot().position());
    // With sb 10 and a distance of 14, 196 / 70 = 2.8 leaves 7.2. The inner max keeps the upper
    // bound from falling below 0, which std::clamp requires.
    const float faded =
        std::clamp(sb - distance * distance / kFadeSquaredDistance, 0.0f, std::max(sb, 0.0f));
    lf->brightness = faded * Strength();
}

engine::Transform& FrontLens::Pivot() const {
    return *pivot;
}

engine::Transform& RearLensFlare::Pivot() const {
    return *pivot;
}

float FrontLens::Strength() const {
    return TheManager::currentHeadLensFlareStrenght;
}

void RegisterCarLensFlares(engine::ComponentRegistry& registry) {
    registry.add<FrontLens>("FrontLens")
        .field("lf", &FrontLens::lf)
        .field("sb", &FrontLens::sb)
        .field("distance", &FrontLens::distance);
    registry.add<RearLensFlare>("RearLensFlare")
        .field("lf", &RearLensFlare::lf)
        .field("sb", &RearLensFlare::sb)
        .field("distance", &RearLensFlare::distance);
}
