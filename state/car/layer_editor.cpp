/*
 * Copies layerNo onto everything below the component's object by walking the child tree. Awake and
 * OnEnable both lead to EditLayers, and the two flags pick at most one of them.
 */
#include "state/car/layer_editor.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace {

void SetLayerBelow(engine::GameObject& object, int layer) {
    for (int i = 0; i < object.childCount(); ++i) {
        engine::GameObject& child = object.childAt(i);
        child.setLayer(layer);
        SetLayerBelow(child, layer);
    }
}

}  // namespace

void LayerEditor::EditLayers() {
    SetLayerBelow(gameObject(), layerNo);
}

void LayerEditor::Awake() {
    if (!callManually && !useStart) {
        EditLayers();
    }
}

void LayerEditor::OnEnable() {
    // The count rises on every enable whatever the flags say, so setting useStart after the first
    // enable applies nothing.
    if (enableCount_++ == 0 && useStart && !callManually) {
        EditLayers();
    }
}

void LayerEditor::Register(engine::ComponentRegistry& registry) {
    registry.add<LayerEditor>("LayerEditor")
        .field("layerNo", &LayerEditor::layerNo)
        .field("useStart", &LayerEditor::useStart)
        .field("callManually", &LayerEditor::callManually)
        .method("EditLayers", &LayerEditor::EditLayers);
}
