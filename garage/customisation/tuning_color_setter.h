#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
class Material;
}  // namespace engine

// The garage's working colour, softness, metallic and transparency, previewed on the shared car
// materials by painting type. It sits with the colour picker under one parent, which its
// messages go through.
class TuningColorSetter : public engine::Component {
  public:
    using MaterialRef = std::shared_ptr<engine::Material>;

    engine::Color colorToSet = engine::Color::white();
    // "fullBody", "singlePart", "metallicFull", "metallicSingle", "carLed", "windows", "vinyl".
    std::string paintingType;
    MaterialRef materialToSet;
    MaterialRef mattwo;
    std::vector<MaterialRef> materialsToSet;
    engine::HsbColor color;
    float transparency = 1.0f;
    float softness = 0.97f;
    float metallic = 0.0f;

    // Working colour := colorToSet; the picker knobs follow.
    void SetThumpPositions();
    void SetColor_NewCustomization(engine::Color colorToSet);
    // Previews the working colour on the targets of paintingType.
    void ApplyColor();
    // The full-body preview only, whatever paintingType holds.
    void ApplyColor_NewCustomization();
    void SetHue(float hue);
    void SetSaturationBrightness(engine::Vector2 sb);

  private:
    void PaintFullBody(const engine::Color& paint) const;
    void SetFinish(engine::Material& material) const;
    // The working colour announced to the picker's parent and everything below it.
    void BroadcastFromParent(const char* message) const;
};

void RegisterTuningColorSetter(engine::ComponentRegistry& registry);
