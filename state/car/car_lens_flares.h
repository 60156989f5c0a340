#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class LensFlare;
class Transform;
}  // namespace engine

// Fades a car light's flare with the camera's distance from its class's pivot. At its first
// enable it adds a lens flare to its object and drives the object's first one.
class CarLensFlareFade : public engine::Component {
  public:
    void OnEnable() override;
    void Update() override;

    engine::Handle<engine::LensFlare> lf;
    // The flare's brightness when first enabled.
    float sb = 0.0f;
    // Camera distance of the last frame.
    float distance = 0.0f;

  protected:
    virtual engine::Transform& Pivot() const = 0;
    virtual float Strength() const { return 1.0f; }

  private:
    bool taken_ = false;
};

// Head-light flare, scaled by the car's head-lens strength.
class FrontLens : public CarLensFlareFade {
  public:
    static inline engine::Handle<engine::Transform> pivot;

  protected:
    engine::Transform& Pivot() const override;
    float Strength() const override;
};

// Brake, reverse, back and indicator flares.
class RearLensFlare : public CarLensFlareFade {
  public:
    static inline engine::Handle<engine::Transform> pivot;

  protected:
    engine::Transform& Pivot() const override;
};

void RegisterCarLensFlares(engine::ComponentRegistry& registry);
