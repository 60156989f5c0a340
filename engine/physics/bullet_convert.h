#pragma once

// Conversions between the engine's math types and Bullet's. Both use the same axes and the
// Hamilton product, so no handedness flip is needed. Only engine/physics includes this.

#include <btBulletDynamicsCommon.h>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"

namespace engine::physics {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace engine::physics
