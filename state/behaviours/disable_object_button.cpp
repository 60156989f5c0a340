/*
 * Deactivates the assigned object on a click; without one it logs this object's path and does
 * nothing.
 */
#include "state/behaviours/disable_object_button.h"

#include "engine/core/engine.h"

void DisableObjectButton::OnClick() {
    if (!objectToDisable) {
        engine().log().error("DisableObjectButton on '" + gameObject().path() +
                             "' has no object to disable");
        return;
    }
    objectToDisable->SetActive(false);
}
