/*
 * Rotates its object by dragging. Press stores the touch point and the current rotation as a base,
 * and Update turns the drag since then into a target pitch and yaw and eases towards it. Pitch is
 * kept between about -3 and 50 degrees; PushBack puts it back at the nearer edge and restarts the
 * vertical drag from there. Releasing only stops the tracking, so the view glides on to its last
 * target.
 */
#include "garage/camera_rotate_around_object.h"

#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"

namespace {

// Degrees per toolkit unit of drag.
constexpr float kPitchPerUnit = 30.0f;
// Dragging 0.2 units sideways turns the target by 10 degrees.
constexpr float kYawPerUnit = 50.0f;
// The share of the remaining turn taken by each Update; after ten calls about 35% is left
// (0.9^10).
constexpr float kEasing = 0.1f;
// The pitch window, as Euler angles read in [0, 360).
constexpr float kWindowLow = 50.0f;
constexpr float kWindowHigh = 357.0f;
// Tells which edge was crossed: 340 lies above the split and returns to 357.1, 60 lies below it
// and returns to 49.9. Both stops sit just beyond the edges, so a corrected pitch passes the next
// check.
constexpr float kWindowSplit = 150.0f;
constexpr float kTopStop = 357.1f;
constexpr float kBottomStop = 49.9f;

// True inside the forbidden band from 50 to 357. Angles wrap at 360, so the allowed range is 357
// to 360 together with 0 to 50.
bool OutsideWindow(float pitch) {
    return pitch > kWindowLow && pitch < kWindowHigh;
}

bool Shown(const engine::Handle<engine::GameObject>& panel) {
    const engine::GameObject* o = panel.get();
    return o && o->activeInHierarchy();
}

engine::Vector2 LastTouch() {
    return engine::mediaOf(engine::Engine::current()).toolkitInput().lastWorldTouchPosition;
}

}  // namespace

void CameraRotateAroundObject::Start() {
    // Makes the starting rotation the base, so there is one before the first press.
    const engine::Vector3 euler = transform().eulerAngles();
    xStartedPivot = euler.x;
    yStartedPivot = euler.y;
}

void CameraRotateAroundObject::Press(bool pressed) {
    if (!pressed) {
        touched = false;
        return;
    }
    const engine::Vector2 at = LastTouch();
    xStarted = at.x;
    yStarted = at.y;
    const engine::Vector3 euler = transform().eulerAngles();
    xStartedPivot = euler.x;
    yStartedPivot = euler.y;
    reset = false;
    touched = true;
}

void CameraRotateAroundObject::Update() {
    // Rests while neither panel is visible, and after `reset` until the next press clears it.
    if (reset || !(Shown(b) || Shown(bi))) {
        return;
    }
    if (touched) {
        const engine::Vector2 at = LastTouch();
        xCurrent = at.x;
        yCurrent = at.y;
    }
    if (OutsideWindow(transform().eulerAngles().x)) {
        PushBack();
    }
    xDifference = xCurrent - xStarted;
    yDifference = yCurrent - yStarted;
    // Pitch runs against the drag: 0.5 units up lowers it by 15 degrees, while 0.5 to the right
    // adds 25 to the yaw.
    rotateTo = {-yDifference * kPitchPerUnit + xStartedPivot,
                xDifference * kYawPerUnit + yStartedPivot, rotateTo.z};
    transform().setRotation(engine::Quaternion::lerp(transform().rotation(),
                                                     engine::Quaternion::euler(rotateTo), kEasing));
    // Checked again because the easing step itself can carry the pitch into the band.
    if (OutsideWindow(transform().eulerAngles().x)) {
        PushBack();
    }
}

void CameraRotateAroundObject::PushBack() {
    const engine::Vector3 euler = transform().eulerAngles();
    xStop = euler.x > kWindowSplit ? kTopStop : kBottomStop;
    transform().setRotation(engine::Quaternion::euler(xStop, euler.y, euler.z));
    // Makes the current touch height and the stop the new base. Otherwise a drag past the edge
    // would have to be undone before the view turned back. Yaw keeps its base.
    yStarted = yCurrent;
    xStartedPivot = transform().eulerAngles().x;
}

void RegisterCameraRotateAroundObject(engine::ComponentRegistry& reg) {
    using C = CameraRotateAroundObject;
    reg.add<C>("CameraRotateAroundObject")
        .field("xStarted", &C::xStarted)
        .field("yStarted", &C::yStarted)
        .field("xDifference", &C::xDifference)
        .field("yDifference", &C::yDifference)
        .field("xCurrent", &C::xCurrent)
        .field("yCurrent", &C::yCurrent)
        .field("xStartedPivot", &C::xStartedPivot)
        .field("yStartedPivot", &C::yStartedPivot)
        .field("touched", &C::touched)
        .field("xStop", &C::xStop)
        .field("rotateTo", &C::rotateTo)
        .field("b", &C::b)
        .field("bi", &C::bi)
        .field("reset", &C::reset);
}
