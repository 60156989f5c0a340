#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Camera;
class GameObject;
class Light;
class Material;
class Transform;
}  // namespace engine

// Game components whose classes live in the car, driving and garage code.
class Kelvo_CarControllerV3;
class Kelvo_Camera;
class CarCollision;
class CarKeeper;
class DrivingSceneLink;
class PartKeeperSimple;
class ShopManager;

// TheManager's references into the current scene. They read dead once their scene unloads; the
// next scene's set-up overwrites them before use.
struct TheManagerRefs {
    template <class T>
    using H = engine::Handle<T>;
    using Object = engine::Handle<engine::GameObject>;

    H<Kelvo_CarControllerV3> kelvo_controller;
    Object carObject;
    H<Kelvo_Camera> kelvo_camera;
    H<engine::Camera> mainGamePlayCam;  // the camera inside the chase rig
    H<CarCollision> carCollision;
    H<CarKeeper> carKeeper;
    H<DrivingSceneLink> menuController;
    H<engine::Light> headLight;
    Object headLightsParent;
    Object cinematicCameraPositionsParent;
    H<engine::AudioSource> offroadAudioSource;
    std::shared_ptr<engine::Material> skidMat;
    H<engine::Transform> carStartTransform;
    Object currentPartsPosition;
    std::vector<Object> currentWheelPositions;
    H<PartKeeperSimple> currentPartKeeperSimple;
    Object carPartsSimple;
    std::array<Object, 4> rims;
    std::array<Object, 4> tires;
    std::vector<Object> calipers;
    Object brakeLensFlares;
    Object backLensFlares;
    Object reverseLensFlares;
    Object headLensFlares;
    Object indicatorLensFlares;
    H<engine::Transform> cameraPosition;
    Object currentEventParent;
    Object marketParent;
    H<ShopManager> shopManager;
};
