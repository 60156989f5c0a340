#pragma once

#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

// Puts every object below its own on one layer (the object itself keeps its layer). It applies
// itself when created, or at its first enable with useStart; callManually leaves it to code.
class LayerEditor : public engine::Component {
  public:
    int layerNo = 0;
    bool useStart = false;
    bool callManually = false;

    void EditLayers();

    void Awake() override;
    void OnEnable() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    int enableCount_ = 0;
};
