/*
 * Writes the chosen shadow settings to the mesh renderers found through the component's object.
 * Awake and OnEnable both lead to EditRenderers, and the flags let at most one of them do so.
 */
#include "state/car/mesh_shadow_editor.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/render/renderer.h"

void MeshShadowEditor::EditRenderers() {
    for (const auto& renderer : gameObject().componentsInChildren<engine::MeshRenderer>()) {
        // Each edit flag guards its own setting: with editCastingShadows off, a renderer keeps its
        // casting mode whatever castShadows holds.
        if (editCastingShadows) {
            renderer->shadowCastingMode =
                castShadows ? engine::ShadowCasting::On : engine::ShadowCasting::Off;
        }
        if (editReceivingShadows) {
            renderer->receiveShadows = receiveShadows;
        }
    }
}

void MeshShadowEditor::Awake() {
    if (!callManually && !useStart) {
        EditRenderers();
    }
}

void MeshShadowEditor::OnEnable() {
    // Counting happens before the flags are tested, so only the very first enable can apply the
    // settings.
    if (enableCount_++ == 0 && useStart && !callManually) {
        EditRenderers();
    }
}

void MeshShadowEditor::Register(engine::ComponentRegistry& registry) {
    using M = MeshShadowEditor;
    registry.add<M>("MeshShadowEditor")
        .field("editCastingShadows", &M::editCastingShadows)
        .field("editReceivingShadows", &M::editReceivingShadows)
        .field("castShadows", &M::castShadows)
        .field("receiveShadows", &M::receiveShadows)
        .field("useStart", &M::useStart)
        .field("callManually", &M::callManually)
        .method("EditRenderers", &M::EditRenderers);
}
