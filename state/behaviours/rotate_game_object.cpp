/*
 * Turns the object by speed times frame time, so 90 degrees per second over 0.02 seconds gives 1.8
 * degrees.
 */
#include "state/behaviours/rotate_game_object.h"

#include "engine/core/engine.h"

void RotateGameObject::LateUpdate() {
    const engine::Time& clock = engine().time();
    const float dt = useUnscaledTime ? clock.realFrameTime() : clock.frameTime();
    transform().rotate(engine::Vector3{rot_speed_x * dt, rot_speed_y * dt, rot_speed_z * dt},
                       local ? engine::Space::Self : engine::Space::World);
}
