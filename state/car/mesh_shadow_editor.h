#pragma once

#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

// Sets shadow casting and receiving on the mesh renderers of its object and active children.
// It applies itself when created, or at its first enable with useStart; callManually leaves it
// to code.
class MeshShadowEditor : public engine::Component {
  public:
    bool editCastingShadows = false;
    bool editReceivingShadows = false;
    bool castShadows = false;
    bool receiveShadows = false;
    bool useStart = false;
    bool callManually = false;

    void EditRenderers();

    void Awake() override;
    void OnEnable() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    int enableCount_ = 0;
};
