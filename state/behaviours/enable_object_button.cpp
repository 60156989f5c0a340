/*
 * Activates the assigned object on a click; without one it logs this object's path and does
 * nothing.
 */
#include "state/behaviours/enable_object_button.h"

#include "engine/core/engine.h"

void EnableObjectButton::OnClick() {
    if (!objectToEnable) {
        engine().log().error("EnableObjectButton on '" + gameObject().path() +
                             "' has no object to enable");
        return;
    }
    objectToEnable->SetActive(true);
}
