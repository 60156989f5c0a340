/*
 * Passes pointer down as true and pointer up as false through OnPress to the pivot's Press, so a
 * drag there has a start and an end; without a live pivot the press is dropped.
 */
#include "garage/camera_rotate_button.h"

#include "engine/core/registry.h"
#include "garage/camera_rotate_around_object.h"

void CameraRotateButton::OnPointerDown(const engine::PointerEventData& /*data*/) {
    OnPress(true);
}

void CameraRotateButton::OnPointerUp(const engine::PointerEventData& /*data*/) {
    OnPress(false);
}

void CameraRotateButton::OnPress(bool pressed) {
    if (CameraRotateAroundObject* p = pivot.get()) {
        p->Press(pressed);
    }
}

void RegisterCameraRotateButton(engine::ComponentRegistry& reg) {
    reg.add<CameraRotateButton>("CameraRotateButton")
        .field("pivot", &CameraRotateButton::pivot)
        .method("OnPress", &CameraRotateButton::OnPress);
}
