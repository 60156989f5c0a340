#pragma once

#include <memory>
#include <string_view>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/handle.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// The pose of a GameObject and its place in the hierarchy. Every object has exactly one; it
// lives and dies with its object, so a Handle<Transform> dies with the object too.
// Conventions: y up, z forward, left-handed, angles in degrees; Euler angles apply z, then x,
// then y, and read back in [0, 360).
class Transform {
  public:
    explicit Transform(GameObject& object) : object_(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *object_; }
    const std::shared_ptr<detail::Liveness>& liveness() const;

    // Local pose, relative to the parent.
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& rotation);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& degrees);
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& scale);

    // World pose.
    Vector3 position() const;
    void setPosition(const Vector3& position);
    Quaternion rotation() const;
    void setRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& degrees);
    void setPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // The product of the scales from the root down (exact without rotated non-uniform scale).
    Vector3 worldScale() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    // Local <-> world. Points take position, rotation and scale; directions only rotation;
    // vectors rotation and scale.
    Vector3 pointToWorld(const Vector3& localPoint) const;
    Vector3 pointToLocal(const Vector3& worldPoint) const;
    Vector3 directionToWorld(const Vector3& localDirection) const;
    Vector3 directionToLocal(const Vector3& worldDirection) const;
    Vector3 vectorToWorld(const Vector3& localVector) const;
    Vector3 vectorToLocal(const Vector3& worldVector) const;

    // Moves by `offset`, given in this transform's axes (Self) or world axes.
    void translate(const Vector3& offset, Space space = Space::Self);
    // Rotates by Euler angles about own axes (Self) or world axes.
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    // Rotates about an axis through a world point.
    void rotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees);
    // Turns forward towards the world point, with up towards worldUp.
    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const;
    Transform& root();
    // Keeps the world pose (default) or keeps the local values as they are (keepWorldPose false).
    // The object goes last among its new siblings. A parent inside this object's own subtree is
    // refused with an error.
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const;
    // Throws IndexOutOfRangeError when out of range.
    Transform& child(int index) const;
    // A direct child by name, or a path of names "a/b/c"; nullptr when none.
    Transform* findChild(std::string_view nameOrPath) const;
    // True when this is `ancestor` or below it.
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;

    // Counts every pose write on this transform; engine systems (physics) compare it to notice
    // moves made by game code.
    std::uint64_t poseVersion() const { return poseVersion_; }

  private:
    void touch() { ++poseVersion_; }

    GameObject* object_;
    Vector3 localPosition_;
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    std::uint64_t poseVersion_ = 0;
};

}  // namespace engine
