/*
 * Builds the player's car from templates, either as a full car for driving or as a simple parts
 * model for the menu. Both routes first load the saved values, then create the base object, which
 * leaves its part keeper in refs, and then let InstantiateBodyParts hang rims, tyres and other
 * parts on it. The steps pass their results through the shared refs, so their order matters. The
 * base object starts unrotated, and CreateCarForGamePlay turns the finished car to its start
 * position at the end.
 */
#include <algorithm>
#include <string>

#include "engine/base/error.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/car_collision.h"
#include "state/car/car_lens_flares.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/layer_editor.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/required_template.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Layer of the car's parts, for the camera and physics masks.
constexpr int kCarPartsLayer = 9;
// How far the head light points down, degrees.
constexpr float kHeadLightTilt = 10.0f;
// The underglow projector below the car's shadow.
constexpr float kLedDrop = 0.1f;
constexpr float kLedOrthographicSize = 2.3f;
constexpr float kLedAspectRatio = 0.55f;
// Wheel damper of the driving car.
constexpr float kDrivingDamper = 3000.0f;
// Where the lens flares measure the camera from, in the parts object's space.
constexpr Vector3 kHeadLensPivot{0.0f, 1.0f, 4.5f};
// Mirrors the head pivot: same height, 4.5 behind the parts object instead of in front.
constexpr Vector3 kRearLensPivot{0.0f, 1.0f, -4.5f};
// Wheels are numbered front left, front right, rear left, rear right throughout. IsRightWheel
// relies on the right-hand ones being odd.
constexpr int kWheelCount = 4;

bool IsRightWheel(int index) {
    return index % 2 == 1;
}

// Returns the colliders in the shared wheel order, so index i means the same wheel here as in the
// caliper list. All four handles on the controller must be set.
std::array<Kelvo_WheelCollider*, kWheelCount> WheelsOf(Kelvo_CarControllerV3& c) {
    return {&*c.FrontLeftWheelCollider, &*c.FrontRightWheelCollider, &*c.RearLeftWheelCollider,
            &*c.RearRightWheelCollider};
}

// The active objects tagged "caliper" below the car, in hierarchy pre-order: the wheel order.
std::vector<engine::Handle<GameObject>> CalipersBelow(const GameObject& car) {
    std::vector<engine::Handle<GameObject>> found;
    car.visitPreOrder(false, [&](const GameObject& o) {
        if (o.hasTag("caliper")) {
            // The visitor hands out const objects, but the handles are kept for fitting and
            // rescaling the calipers later, hence the cast.
            found.push_back(engine::handleOf(const_cast<GameObject&>(o)));
        }
        return true;
    });
    return found;
}

// Works in the parent's space, so the shift stays sideways to the car whichever way it faces.
void ShiftLocalX(engine::Transform& t, float dx) {
    Vector3 p = t.localPosition();
    p.x += dx;
    t.setLocalPosition(p);
}

// Parts (rims, tyres) on the four wheel anchors, the right-hand ones turned to face out.
std::array<engine::Handle<GameObject>, kWheelCount> PartsOnAnchors(engine::Engine& e,
                                                                   const std::string& path,
                                                                   const Vector3& scale) {
    // Looked up once before the loop, so a missing template throws before any part is made.
    GameObject& source = RequiredTemplate(e, path);
    std::array<engine::Handle<GameObject>, kWheelCount> made;
    for (int i = 0; i < kWheelCount; ++i) {
        engine::Transform& anchor =
            engine::checkedIndex(TheManager::refs.currentWheelPositions, i)->transform();
        // The turn does not include the anchor's own rotation, which fits because the base object
        // is still unrotated while its parts are attached.
        const Quaternion turn =
            IsRightWheel(i) ? Quaternion::euler(0.0f, 180.0f, 0.0f) : Quaternion::identity();
        GameObject& part = e.instantiate(source, anchor.position(), turn, anchor);
        part.transform().setLocalScale(scale);
        made[static_cast<std::size_t>(i)] = engine::handleOf(part);
    }
    return made;
}

engine::Transform& NewPivot(engine::Engine& e, std::string name, engine::Transform& parent,
                            const Vector3& local) {
    GameObject& pivot = e.createObject(std::move(name));
    // The local pose is written after parenting so that it counts in the parent's space; from then
    // on the pivot moves with the parent.
    pivot.transform().setParent(&parent, false);
    pivot.transform().setLocalPosition(local);
    pivot.transform().setLocalRotation(Quaternion::identity());
    return pivot.transform();
}

}  // namespace

// Runs the whole assembly for driving. InstantiateCar fills the controller, keeper and flare refs
// that InstantiateBodyParts reads, and that call in turn sets the parts object the lens pivots
// hang from.
void TheManager::CreateCarForGamePlay(engine::Transform& position) {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    brakeLightMat = e.resources().load<engine::Material>("BrakeLightMaterials/" +
                                                         GetPref(prefs, PrefKeys::CurrentCarID));
    GetCurrentCarValues(true);
    // The upgrade levels of this car, not of whichever car the garage showed last.
    GetCurrentPerformanceValues();

    // The camera must exist before InstantiateCar, which hands it the car body and sets its
    // distance and height.
    GameObject& rig = e.instantiate(RequiredTemplate(e, "KelvoCamera"));
    refs.kelvo_camera = rig.component<Kelvo_Camera>();

    InstantiateCar(position);
    InstantiateBodyParts(false);
    SetCarPerformance();

    // Turned only now because InstantiateBodyParts places parts with world rotations that assume
    // an unrotated car. Being children, they follow this turn.
    refs.carObject->transform().setRotation(position.rotation());
    refs.kelvo_camera->transform().setRotation(position.rotation());

    Kelvo_CarControllerV3& controller = *refs.kelvo_controller;
    // Read after InstantiateBodyParts has shifted the colliders for the wide body. Only the
    // right-hand wheels are sampled, so the values are the positive side's when the car is centred
    // on x.
    stockFrontPositionX = controller.FrontRightWheelCollider->transform().localPosition().x;
    stockRearPositionX = controller.RearRightWheelCollider->transform().localPosition().x;
    const std::string& id = currentCarID;
    // Keeps a saved height within 0.06 to 0.5: a stored 0 becomes 0.06 and a stored 0.8 becomes
    // 0.5.
    const float height =
        std::clamp(GetPref(prefs, PrefKeys::CurrentSuspensionHeightValue, id), 0.06f, 0.5f);
    SetSuspension(GetPref(prefs, PrefKeys::CurrentCamberValue, id), height);

    CarKeeper& keeper = *refs.carKeeper;
    engine::Transform& parts = refs.currentPartsPosition->transform();
    keeper.headLensPivot = engine::handleOf(NewPivot(e, "HeadLensPivot", parts, kHeadLensPivot));
    keeper.rearLensPivot = engine::handleOf(NewPivot(e, "RearLensPivot", parts, kRearLensPivot));
    // Each flare class measures from its own end of the car: the rear flares from behind it,
    // where the chase camera is.
    FrontLens::pivot = keeper.headLensPivot;
    RearLensFlare::pivot = keeper.rearLensPivot;
}

// Creates the driving car at the start position and collects its components into refs for the
// later steps. It needs currentCarID to be loaded and the camera to exist.
void TheManager::InstantiateCar(engine::Transform& position) {
    engine::Engine& e = engine::Engine::current();
    e.log().info("Creating car " + currentCarID);
    GameObject& car = e.instantiate(RequiredTemplate(e, "CarPrefabs/" + currentCarID + "_Car"),
                                    position.position(), Quaternion::identity());
    refs.carObject = engine::handleOf(car);
    car.SetActive(true);

    refs.kelvo_controller = car.component<Kelvo_CarControllerV3>();
    Kelvo_CarControllerV3& controller = *refs.kelvo_controller;
    controller.canControl = true;
    refs.carCollision = car.component<CarCollision>();
    refs.carKeeper = car.component<CarKeeper>();
    refs.currentPartKeeperSimple = car.component<PartKeeperSimple>();

    engine::Transform* body = car.transform().findChild("c");
    // The camera follows this child rather than the car's root, so a template without it cannot be
    // used.
    if (!body) {
        throw engine::EngineError("Car \"" + car.name() + "\" has no child \"c\"");
    }
    refs.kelvo_camera->SetPlayerCar(body->gameObject());

    LensFlaresArray& lights = *car.component<LensFlaresArray>();
    refs.brakeLensFlares = lights.brakelights;
    refs.backLensFlares = lights.backlights;
    refs.reverseLensFlares = lights.reverselights;
    refs.indicatorLensFlares = lights.indicators;
    refs.headLensFlares = lights.headlights;
    // The car starts with only its back flares on; the brake, reverse, indicator and head flares
    // start off.
    refs.brakeLensFlares->SetActive(false);
    refs.backLensFlares->SetActive(true);
    refs.reverseLensFlares->SetActive(false);
    refs.indicatorLensFlares->SetActive(false);
    refs.headLensFlares->SetActive(false);

    refs.carStartTransform = engine::handleOf(position);

    const float m = GetPref(e.prefs(), PrefKeys::CarViewDistanceMultiplier, currentPlayerName);
    Kelvo_Camera& camera = *refs.kelvo_camera;
    // The base height comes from the template, so the multiplier is applied once to an unchanged
    // value.
    const float templateHeight =
        RequiredTemplate(e, "KelvoCamera").component<Kelvo_Camera>()->TPSHeight;
    // The player's multiplier acts strongly on distance and weakly on height. At m = 1 the
    // distance is scaled by 0.13 * 1.5 + 1 = 1.195 and the height by 0.03 * 0.2 + 1 = 1.006; the
    // distance is unchanged at 0.87, the height at 0.97.
    camera.TPSDistance = stockCarViewDistance() * ((m - 0.87f) * 1.5f + 1.0f);
    camera.TPSHeight = templateHeight * ((m - 0.97f) * 0.2f + 1.0f);

    CarKeeper& keeper = *refs.carKeeper;
    // Both camera anchors get their joint setting before they are switched on.
    for (engine::Transform* anchor :
         {&*keeper.hoodCameraTransform, &*keeper.insideCameraTransform}) {
        anchor->gameObject()
            .component<engine::physics::ConfigurableJoint>()
            ->automaticConnectedAnchor = true;
        anchor->gameObject().SetActive(true);
    }

    GameObject& sound =
        e.instantiate(RequiredTemplate(e, "Misc/OffroadSound"), car.transform().position(),
                      car.transform().rotation(), car.transform());
    refs.offroadAudioSource = sound.component<engine::AudioSource>();
    // The sound object is attached but starts inactive, so it stays silent until it is switched
    // on.
    sound.SetActive(false);

    const Vector3 rearLeft = controller.RearLeftWheelTransform->position();
    // Takes the car's x with the rear left wheel's height and z, which centres the dust between
    // the rear wheels. Mixing world coordinates like this works because the car is not yet
    // rotated.
    GameObject& dust = e.instantiate(RequiredTemplate(e, "Misc/KelvoWheelSandDefault"),
                                     Vector3{car.transform().position().x, rearLeft.y, rearLeft.z},
                                     car.transform().rotation(), car.transform());
    controller.offroadDefaultParticleObject = engine::handleOf(dust);
    controller.defaultOffroadParticle = dust.component<engine::ParticleSystem>();
    controller.offroadEmission = controller.defaultOffroadParticle->emissionEnabled;
    controller.defaultOffroadParticleMat =
        dust.component<engine::ParticleSystemRenderer>()->sharedMaterial();
    controller.mainOffroadParticleModule = controller.defaultOffroadParticle;

    refs.skidMat = e.resources().load<engine::Material>("Misc/SkidMat");
    // Cars without this flag keep the controller's own maximum pitch; the others take it from a
    // table with one entry per engine level.
    if (keeper.updateEnginePitch) {
        controller.maxEngineSoundPitch =
            engine::checkedIndex(keeper.enginePitch, currentEngineLevel);
    }
}

// Dresses the object whose part keeper is in refs. With menu it works on carPartsSimple and moves
// the wheel anchors; without it, it works on the driving car, adds the lights and camera points
// and moves the wheel colliders.
void TheManager::InstantiateBodyParts(bool menu) {
    engine::Engine& e = engine::Engine::current();
    PartKeeperSimple& partKeeper = *refs.currentPartKeeperSimple;
    refs.currentPartsPosition = partKeeper.partsParentPosition;
    refs.currentWheelPositions = partKeeper.wheelPositions;
    GameObject& parts = *refs.currentPartsPosition;

    if (!menu) {
        Kelvo_CarControllerV3& controller = *refs.kelvo_controller;
        // The head light takes its height and depth from the first head flare; its local x is then
        // set to 0 to put it on the chassis' centre line.
        const Vector3 headAt = refs.headLensFlares->transform().child(0).position();
        GameObject& head = e.instantiate(RequiredTemplate(e, "Misc/HeadLight"), headAt,
                                         Quaternion::identity(), controller.chassis->transform());
        head.setName("HeadLight");
        refs.headLightsParent = engine::handleOf(head);
        Vector3 local = head.transform().localPosition();
        local.x = 0.0f;
        head.transform().setLocalPosition(local);

        const Vector3 partsAt = parts.transform().position();
        const float anchorY =
            engine::checkedIndex(refs.currentWheelPositions, 0)->transform().position().y;
        GameObject& points = e.instantiate(RequiredTemplate(e, "Misc/CinematicCameraPositions"),
                                           Vector3{partsAt.x, anchorY + 0.5f, partsAt.z},
                                           parts.transform().rotation(), parts.transform());
        refs.cinematicCameraPositionsParent = engine::handleOf(points);

        // The quaternion's y and z go in as angles, as the head light has always been tilted:
        // both are 0 under an unrotated chassis.
        const Quaternion q = head.transform().localRotation();
        head.transform().setLocalRotation(Quaternion::euler(kHeadLightTilt, q.y, q.z));
        refs.headLight = head.component<engine::Light>();
    }

    if (GetPref(e.prefs(), PrefKeys::CarLedEnabled, currentCarID) == 1) {
        CarKeeper& keeper = *refs.carKeeper;
        GameObject& shadow = *keeper.shadowProjector;
        const Vector3 at = shadow.transform().position() - Vector3{0.0f, kLedDrop, 0.0f};
        engine::Transform* parent = shadow.transform().parent();
        // The underglow is a copy of the shadow projector, so it keeps that object's setup apart
        // from the size, aspect and material set below. It stays under the same parent, if there
        // is one, to move with the car.
        GameObject& led = parent ? e.instantiate(shadow, at, shadow.transform().rotation(), *parent)
                                 : e.instantiate(shadow, at, shadow.transform().rotation());
        engine::Projector& projector = *led.componentInChildren<engine::Projector>();
        projector.orthographicSize = kLedOrthographicSize;
        projector.aspectRatio = kLedAspectRatio;
        projector.material = carLedMat;
        keeper.ledProjector = engine::handleOf(led);
        // The copy replaces the shadow, so the original goes only after the copy has been made
        // from it.
        e.destroy(shadow);
    }

    // The rim size scales y and z, the wheel's height and depth, while x, its width, stays 1.
    // Tyres come in a template per size and need no scaling.
    refs.rims = PartsOnAnchors(
        e, "Wheels/Rims/" + currentRimID,
        Vector3{1.0f, CurrentRimSize(currentTireSizeID), CurrentRimSize(currentTireSizeID)});
    refs.tires = PartsOnAnchors(
        e, "Wheels/Tires/" + currentTireType + "/" + currentTireSizeID + "_Tire", Vector3::one());

    refs.calipers = CalipersBelow(menu ? *refs.carPartsSimple : *refs.carObject);

    // How far each wheel moves outwards. With 0.05, a left wheel at -0.75 goes to -0.80 and a
    // right one at 0.75 to 0.80.
    const float wide = currentWideBodyWidth * widthFactorForWideBodies;
    if (menu) {
        GameObject& shadows = e.instantiate(
            RequiredTemplate(e, "CarShadows/" + currentCarID), partKeeper.transform().position(),
            partKeeper.transform().rotation(), partKeeper.transform());
        (void)shadows;
        for (int i = 0; i < kWheelCount; ++i) {
            // The anchors move after the rims and tyres were attached, so those go along as
            // children.
            ShiftLocalX(engine::checkedIndex(refs.currentWheelPositions, i)->transform(),
                        IsRightWheel(i) ? wide : -wide);
        }
        // The shadow settings are written to the renderers themselves, so they last after the
        // editor is destroyed. It runs here, after the parts are attached, so that parts below the
        // object are included.
        if (auto editor = refs.carPartsSimple->component<MeshShadowEditor>()) {
            editor->EditRenderers();
            e.destroy(*editor);
        }
    } else {
        const auto wheels = WheelsOf(*refs.kelvo_controller);
        for (int i = 0; i < kWheelCount; ++i) {
            // In play the colliders are shifted instead of the anchors, since Kelvo_WheelCollider
            // places the visible wheel.
            ShiftLocalX(wheels[static_cast<std::size_t>(i)]->transform(),
                        IsRightWheel(i) ? wide : -wide);
        }
        // Calipers are matched to wheels by position in the list, so with fewer than four there is
        // no telling which is absent. None is fitted then, but the car is still completed.
        if (refs.calipers.size() < kWheelCount) {
            // Another car's or a prop's calipers must never be moved with ours.
            e.log().error("Car \"" + refs.carObject->name() + "\" has " +
                          std::to_string(refs.calipers.size()) +
                          " objects tagged \"caliper\", not 4; its calipers are not fitted");
        } else {
            for (int i = 0; i < kWheelCount; ++i) {
                Kelvo_WheelCollider& wheel = *wheels[static_cast<std::size_t>(i)];
                const engine::Handle<GameObject>& caliper =
                    refs.calipers[static_cast<std::size_t>(i)];
                // Entry i must belong to wheel i, so a car template has to list its calipers front
                // left, front right, rear left, rear right in its hierarchy.
                wheel.caliper = caliper;
                wheel.caliperLeft = !IsRightWheel(i);
                wheel.uc = true;
                if (IsRightWheel(i)) {
                    // Mirrors the right-hand calipers across x. This replaces their scale, so any
                    // scale set in the template is lost on that side.
                    caliper->transform().setLocalScale(Vector3{-1.0f, 1.0f, 1.0f});
                }
            }
        }
    }

    LayerEditor& layers = parts.AddComponent<LayerEditor>();
    layers.callManually = true;
    layers.layerNo = kCarPartsLayer;
    // Called after the parts above are in place, because objects attached below the parts object
    // later would keep their own layer. The parts object itself is not changed.
    layers.EditLayers();

    if (!menu) {
        for (Kelvo_WheelCollider* wheel : WheelsOf(*refs.kelvo_controller)) {
            auto collider =
                wheel->gameObject().component<engine::physics::WheelColliderComponent>();
            // The spring is copied, changed and written back whole, so its other settings stay as
            // the template has them.
            engine::physics::JointSpring spring = collider->suspensionSpring;
            spring.damper = kDrivingDamper;
            collider->suspensionSpring = spring;
        }
    }
    // Set last, so an exception from a missing template leaves the flag as it was.
    carInstantiated = true;
}

// The menu counterpart of CreateCarForGamePlay: no camera, controller or suspension is set up. The
// values come first because currentCarID, the rim and the tyre names choose the templates.
void TheManager::CreateCarForMenu(engine::Transform& position, bool getCar) {
    GetCurrentCarValues(getCar);
    InstantiateCarPartsSimple(position);
    InstantiateBodyParts(true);
}

// Makes the display model and sets the two refs that the menu branch of InstantiateBodyParts
// starts from. It is created unrotated, as the placement of the wheel parts expects.
void TheManager::InstantiateCarPartsSimple(engine::Transform& position) {
    engine::Engine& e = engine::Engine::current();
    GameObject& simple =
        e.instantiate(RequiredTemplate(e, "CarPartsSimple/" + currentCarID + "_PartsSimple"),
                      position.position(), Quaternion::identity());
    refs.carPartsSimple = engine::handleOf(simple);
    refs.currentPartKeeperSimple = simple.component<PartKeeperSimple>();
}
