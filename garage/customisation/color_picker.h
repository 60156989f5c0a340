#pragma once

#include <memory>

#include "engine/base/math/color.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class Material;
class Transform;
}  // namespace engine

class MainGarageManager;

// A picker area: the bounds of the widget collider on its own object. While pressed it follows
// the finger with its knob and reports the knob's place as "MyOnDrag", normalised so that the
// min corner reads 1 and the far side 0.
class Draggable : public engine::Component {
  public:
    bool fixX = false;
    bool fixY = false;
    engine::Handle<engine::Transform> thumb;
    bool dragging = false;
    bool pressing = false;
    engine::Vector3 point;
    // The hue strip: the knob follows the point along x only.
    bool hue = false;

    void Update() override;
    void SetDragPoint(engine::Vector3 normalised);

  private:
    void PlaceThumb();
};

// The hue strip.
class ColorHuePicker : public engine::Component {
  public:
    void SetColor(engine::HsbColor color);
    void MyOnDrag(engine::Vector3 normalised);
};

// The saturation-brightness square, tinted with the pure hue.
class ColorSaturationBrightnessPicker : public engine::Component {
  public:
    std::shared_ptr<engine::Material> backgroundMaterial;

    void SetColor(engine::HsbColor color);
    void MyOnDrag(engine::Vector3 normalised);
    void SetHue(float hue);
};

// The press area of a picker.
class ColorPickerButton : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    engine::Handle<Draggable> draggable;

    void OnPress(bool pressed);
};

// Keeps the last colour the setter announced.
class ExampleColorReceiver : public engine::Component {
  public:
    engine::Color color;

    void OnColorChange(engine::HsbColor color);
};

void RegisterColorPicker(engine::ComponentRegistry& registry);
