/*
 * Gives the scene link a crash report that does nothing unless overridden, and switches the shift
 * marker.
 */
#include "state/car/driving_scene_link.h"

#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"

void DrivingSceneLink::CrashedCar(float) {}

void DrivingSceneLink::ShowShiftMarker(const engine::Handle<engine::GameObject>& marker,
                                       bool shifting) {
    engine::GameObject* object = marker.get();
    if (!object) {
        return;
    }
    if (object->childCount() > 0) {
        object->childAt(0).SetActive(shifting);
    }
    // Switches the image alone, since the child shown above hangs under the same object.
    if (engine::Image* image = object->component<engine::Image>().get()) {
        image->setEnabled(!shifting);
    }
}
