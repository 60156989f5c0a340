#pragma once

#include "engine/base/math/color.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
}

class MainGarageManager;
class TuningColorSetter;

// One plating preset: its colour, metalness and price multiplier.
class MetallicButton : public engine::Component {
  public:
    engine::Handle<TuningColorSetter> tcs;
    engine::Color metallicColor = engine::Color::white();
    float metallic = 0.0f;
    int priceMultiplier = 1;
    engine::Handle<MainGarageManager> mgm;

    void OnClick();
};

// An arrow of the part selector: arrayUp steps to the next entry, arrayDown to the previous.
class PartSelector : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    bool arrayUp = false;
    bool arrayDown = false;

    void OnClick();
};

void RegisterTuningButtons(engine::ComponentRegistry& registry);
