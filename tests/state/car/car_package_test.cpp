/*
 * Drives the player car's accessory components, namely pedals, exhaust flame, chassis lean and
 * joint, steering wheel, mobile panel and chase camera, frame by frame in a running test scene.
 * Each test spawns what it needs, feeds input by pointer events or by writing car fields directly,
 * advances a counted number of 1/60 s frames and reads the outcome. Timing is checked by
 * bracketing: one look just before a change is due and one just after. Tests that write car inputs
 * switch to mobile controls first, because the keyboard mode would otherwise supply those inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/canvas/canvas.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_chassis.h"
#include "state/car/kelvo_exhaust.h"
#include "state/car/kelvo_mobile_buttons.h"
#include "state/car/kelvo_ui_controller.h"
#include "state/car/kelvo_ui_steering_wheel_controller.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// The ramps are bracketed in frames of 1/60 s. After 19 frames the input is still short of 1 and
// after 21 it is full, so pressing takes about a third of a second. Releasing is faster: still
// above 0 after 11 frames and at 0 after 13, about a fifth of a second.
TEST(CarPackageControls, PedalRampsUpWhilePressedAndDownWhenReleased) {
    CarScene scene;
    engine::GameObject& button = scene.engine().createObject("Gas");
    Kelvo_UIController& pedal = button.AddComponent<Kelvo_UIController>();
    scene.frames(1);
    button.SendMessage("OnPress", true);
    EXPECT_TRUE(pedal.pressing);
    scene.frames(19);
    EXPECT_LT(pedal.input, 1.0f);
    scene.frames(2);
    EXPECT_FLOAT_EQ(pedal.input, 1.0f);

    pedal.OnPointerUp({});
    scene.frames(11);
    EXPECT_GT(pedal.input, 0.0f);
    scene.frames(2);
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);

    pedal.OnPointerDown({});
    scene.frames(5);
    ASSERT_GT(pedal.input, 0.0f);
    // No frame runs between this call and the checks, so deactivating the button has to clear the
    // input and the pressed state at once, not ramp them down.
    button.SetActive(false);
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);
    EXPECT_FALSE(pedal.pressing);
}

// A running engine whose revolutions the test sets: the garage flag holds the physics step.
struct ExhaustFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    Kelvo_Exhaust* exhaust = nullptr;
    engine::ParticleSystem* flame = nullptr;

    // The order matters. Mobile controls keep the keyboard from writing the inputs, and the engine
    // must be running before the garage flag stops the step that would start it. The pipe stays
    // inactive until it hangs under the car and has its flame handle, so the exhaust component
    // first runs with both in place.
    ExhaustFixture() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        scene.StartEngine();
        TheManager::menu = true;
        engine::GameObject& pipe = scene.engine().createObject("Exhaust");
        pipe.SetActive(false);
        pipe.transform().setParent(&car->transform(), false);
        flame = &pipe.AddComponent<engine::ParticleSystem>();
        exhaust = &pipe.AddComponent<Kelvo_Exhaust>();
        exhaust->flame = engine::handleOf(*flame);
        pipe.SetActive(true);
        scene.frames(1);
    }
    ~ExhaustFixture() { TheManager::menu = false; }
    ExhaustFixture(const ExhaustFixture&) = delete;
    ExhaustFixture& operator=(const ExhaustFixture&) = delete;
};

// The flame is on after 27 frames (0.45 s) and off after 33 (0.55 s), which brackets the half
// second. Revs stay high and the throttle closed through the last second, so the pop must not
// repeat while its condition merely persists.
TEST(CarExhaust, LiftingOffNearTheLimiterPopsForHalfASecond) {
    ExhaustFixture f;
    f.car->engineRPM = 5200.0f;
    f.car->gasInput = 0.0f;
    f.scene.seconds(0.45f);
    EXPECT_TRUE(f.flame->emissionEnabled);
    EXPECT_EQ(f.flame->startColor, f.exhaust->flameColor);
    f.scene.seconds(0.1f);
    EXPECT_FALSE(f.flame->emissionEnabled);
    f.scene.seconds(1.0f);
    EXPECT_FALSE(f.flame->emissionEnabled);
}

// A full second is twice the length of the lift-off pop, so a flame still burning here is held by
// the boost and is not a pop that has yet to end.
TEST(CarExhaust, NitroBurnsABlueFlame) {
    ExhaustFixture f;
    f.car->useNOS = true;
    f.car->NoS = 50.0f;
    f.car->engineRPM = 3000.0f;
    f.car->gasInput = 1.0f;
    f.car->boostInput = 2.51f;
    f.scene.seconds(1.0f);
    EXPECT_TRUE(f.flame->emissionEnabled);
    EXPECT_EQ(f.flame->startColor, f.exhaust->boostFlameColor);
}

TEST(CarChassis, BodyLeansWithTheRotationRatesUpToThreeDegrees) {
    CarScene scene;
    // Starting 20 m up keeps the wheels off the ground: the 61 frames of the test cover about 5 m
    // of free fall.
    Kelvo_CarControllerV3& car = scene.SpawnCar({0.0f, 20.0f, 0.0f});
    ASSERT_TRUE(car.chassis);
    scene.frames(1);
    Kelvo_Chassis* lean = car.chassis->component<Kelvo_Chassis>().get();
    ASSERT_NE(lean, nullptr);
    for (int i = 0; i < 60; ++i) {
        // The rates are written again before each frame, so whatever the physics step does to them
        // cannot build up and the lean has a steady input to settle on.
        scene.body().setAngularVelocity({2.0f, 0.5f, 0.0f});
        scene.frames(1);
    }
    EXPECT_FLOAT_EQ(lean->verticalLean, 3.0f);
    EXPECT_GT(lean->horizontalLean, 0.5f);
    EXPECT_LE(lean->horizontalLean, 3.0f);
    const engine::Vector3 euler = car.chassis->transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 3.0f, 0.01f);
}

// The car body's contact friction with its body collider on a material of its own, built with
// the chassis joint or without it.
float BodyFrictionAfterStart(bool joint) {
    CarScene scene;
    Kelvo_Settings::Instance()->dontUseChassisJoint = !joint;
    auto grip = std::make_shared<engine::physics::PhysicMaterial>();
    grip->dynamicFriction = 0.3f;
    engine::GameObject& prefab = *scene.engine().resources().loadObject("CarPrefabs/010_Car");
    // The material goes on the prefab and not on the spawned car, so the colliders already carry
    // it when the car sets itself up and, in the joint variant, copies them.
    for (const auto& c : prefab.componentsInChildren<engine::physics::ColliderComponent>(true)) {
        c->material = grip;
    }
    scene.SpawnCar();
    scene.frames(3);
    return scene.body().friction();
}

TEST(CarChassis, JointVariantHangsTheChassisOnTheCarBodyWhichKeepsItsColliders) {
    CarScene scene;
    Kelvo_Settings::Instance()->dontUseChassisJoint = false;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    // Counted before the first frame, as a baseline: moving the collision shapes to the car must
    // not cost the chassis a mesh.
    const std::size_t meshes = car.chassis->componentsInChildren<engine::MeshFilter>(true).size();
    scene.frames(2);

    // The chassis hangs on the template's joint under the car, connected to the car's body.
    engine::Transform* jointTransform = car.chassis->transform().parent();
    ASSERT_NE(jointTransform, nullptr);
    EXPECT_EQ(jointTransform->parent(), &car.transform());
    auto* joint =
        jointTransform->gameObject().component<engine::physics::ConfigurableJoint>().get();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.get(), car.rigid.get());
    EXPECT_FALSE(joint->automaticConnectedAnchor);
    ASSERT_NE(joint->joint(), nullptr);
    auto& jointBody = jointTransform->gameObject().component<engine::physics::Rigidbody>()->body();
    const engine::Vector3 raised = scene.body().centerOfMass() + engine::Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_LT((jointBody.centerOfMass() - raised).magnitude(), 1e-5f);

    // The body's collision shapes stay on the car as bare copies; the chassis keeps only meshes.
    engine::Transform* holder = car.transform().findChild("Colliders");
    ASSERT_NE(holder, nullptr);
    ASSERT_GT(holder->childCount(), 0);
    for (int i = 0; i < holder->childCount(); ++i) {
        engine::GameObject& copy = holder->child(i).gameObject();
        EXPECT_TRUE(copy.component<engine::physics::ColliderComponent>()) << copy.name();
        EXPECT_FALSE(copy.component<engine::MeshFilter>()) << copy.name();
        EXPECT_EQ(copy.component<engine::physics::ColliderComponent>()->attachedRigidbody(),
                  car.rigid.get());
    }
    EXPECT_TRUE(
        car.chassis->componentsInChildren<engine::physics::ColliderComponent>(true).empty());
    EXPECT_EQ(car.chassis->componentsInChildren<engine::MeshFilter>(true).size(), meshes);
    for (const auto& filter : car.deformableMeshFilters) {
        EXPECT_TRUE(filter) << "a dead deformable mesh";
    }

    // Standing, then pulling away: the chassis leans back within its limits and settles.
    scene.seconds(2.0f);
    // Taken relative to the joint's transform. The lean shows in the joint's own rotation,
    // measured below, while the chassis must end up in this same pose under it.
    const engine::Quaternion rest = car.chassis->transform().localRotation();
    float widest = 0.0f;
    scene.UseMobileControls();
    car.gasInput = 1.0f;
    // The widest angle is kept over two seconds because the chassis swings back again. Leaning 3
    // degrees about both axes at once gives about 4.24 degrees (the root of 9 + 9), hence the 4.5
    // bound.
    for (int i = 0; i < 120; ++i) {
        scene.frames(1);
        widest = std::max(widest, engine::Quaternion::angle(jointTransform->localRotation(),
                                                            engine::Quaternion::identity()));
    }
    EXPECT_GT(widest, 0.2f);
    EXPECT_LT(widest, 4.5f);  // 3 degrees about x and about z, each
    EXPECT_GT(car.speed, 20.0f);
    EXPECT_LT(engine::Quaternion::angle(car.chassis->transform().localRotation(), rest), 1e-3f);

    // The same friction as without the joint: the copies keep the body collider's material.
    EXPECT_FLOAT_EQ(BodyFrictionAfterStart(true), 0.3f);
    EXPECT_FLOAT_EQ(BodyFrictionAfterStart(false), 0.3f);
}

// The package's steering wheel on a small control canvas, writing the player car's steering.
struct WheelFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    Kelvo_UISteeringWheelController* wheel = nullptr;

    WheelFixture() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        Kelvo_Settings::Instance()->useSteeringWheelForSteering = true;
        engine::GameObject& canvas = scene.engine().createObject("Controls");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& image = scene.engine().createObject("SteeringWheel");
        image.transform().setParent(&canvas.transform(), false);
        image.AddComponent<engine::RectTransform>();
        image.AddComponent<engine::Image>();
        image.AddComponent<engine::CanvasGroup>();
        wheel = &image.AddComponent<Kelvo_UISteeringWheelController>();
        // One frame lets the wheel controller start; the helpers below need its centre and its
        // event trigger.
        scene.frames(1);
    }
    // A pointer event at an offset from the wheel's centre, with positive y upwards: (0, 100) is
    // the top of the rim and (100, 0) its right side.
    engine::PointerEventData At(float dx, float dy) {
        engine::PointerEventData data;
        data.position = wheel->steeringWheelCenter + engine::Vector2(dx, dy);
        return data;
    }
    engine::PointerEvents& Events() { return *wheel->eventTrigger; }
};

TEST(CarPackageControls, SteeringWheelStopsAtFullLockAndReturnsWhenReleased) {
    WheelFixture f;
    ASSERT_TRUE(f.wheel->eventTrigger);
    // A full turn and a bit, hand over hand from the top.
    f.Events().OnPointerDown(f.At(0.0f, 100.0f));
    // Four quarter turns clockwise from the top add up to 360 degrees, past the lock, so the angle
    // must stop at 270 and the steering at 1. A frame after each drag lets the controller take the
    // new angle into the car's input.
    for (const auto& at :
         {f.At(100.0f, 0.0f), f.At(1.0f, -100.0f), f.At(-100.0f, 0.0f), f.At(0.0f, 100.0f)}) {
        f.Events().OnDrag(at);
        f.scene.frames(1);
    }
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 270.0f);
    EXPECT_FLOAT_EQ(f.car->steerInput, 1.0f);

    // Within the dead zone the wheel holds its angle.
    f.wheel->steeringWheelAngle = 100.0f;
    // These two points lie on opposite sides of the centre but only about 3.6 units from it.
    // Outside the dead zone, such a move would swing the wheel by half a turn.
    f.Events().OnDrag(f.At(3.0f, 2.0f));
    f.scene.frames(1);
    f.Events().OnDrag(f.At(-3.0f, -2.0f));
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 100.0f);
    // 100 / 270 is 0.37037, so the expected 0.37 shows that the steering value is rounded to two
    // decimals.
    EXPECT_FLOAT_EQ(f.car->steerInput, 0.37f);

    f.wheel->steeringWheelAngle = 270.0f;
    f.Events().OnEndDrag(f.At(0.0f, 100.0f));
    // The wheel returns by 20 degrees a frame: 13 frames take 270 down to 10. The fourteenth would
    // pass the centre, so it stops at 0 instead of going to -10.
    f.scene.frames(13);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 10.0f);
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(f.car->steerInput, 0.0f);
}

// Press and release happen at the same point, so no drag turns the wheel. At 20 degrees a frame,
// 90 degrees need five frames, and ten leave room to spare.
TEST(CarPackageControls, TapOnATurnedWheelReleasesIt) {
    WheelFixture f;
    f.wheel->steeringWheelAngle = 90.0f;
    f.Events().OnPointerDown(f.At(0.0f, 100.0f));
    f.scene.frames(1);
    f.Events().OnPointerUp(f.At(0.0f, 100.0f));
    f.scene.frames(10);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 0.0f);
    EXPECT_FALSE(f.wheel->isSteeringWheelPressed());
}

TEST(CarPackageControls, MobilePanelSteersOnlyWithTheSteeringWheelChosen) {
    struct Case {
        int controllerType;
        float steer;
    };
    // With type 1 the panel copies the wheel's 0.5 to the car; with 0 and 2 the car keeps the -0.2
    // it was given. A new fixture for each case keeps settings and preferences from carrying over.
    for (const Case c : {Case{1, 0.5f}, Case{0, -0.2f}, Case{2, -0.2f}}) {
        SCOPED_TRACE(c.controllerType);
        WheelFixture f;
        f.scene.engine().prefs().setInt(Kelvo_MobileButtons::kControllerTypeKey, c.controllerType);
        engine::GameObject& panel = f.scene.engine().createObject("Panel");
        Kelvo_MobileButtons& buttons = panel.AddComponent<Kelvo_MobileButtons>();
        buttons.steeringWheel = engine::handleOf(*f.wheel);
        f.scene.frames(1);
        // If the panel were disabled, the car would keep -0.2 and two of the three cases would
        // pass without testing anything.
        ASSERT_TRUE(buttons.enabled());
        Kelvo_Settings::Instance()->useSteeringWheelForSteering = false;  // the wheel holds still
        f.wheel->input = 0.5f;
        f.car->steerInput = -0.2f;
        f.scene.frames(1);
        EXPECT_FLOAT_EQ(f.car->steerInput, c.steer);
    }
}

TEST(CarPackageControls, CameraButtonMovesTheChaseCameraToItsNextView) {
    CarScene scene;
    engine::GameObject& panel = scene.engine().createObject("Panel");
    Kelvo_MobileButtons& buttons = panel.AddComponent<Kelvo_MobileButtons>();
    // Without a camera in the scene the button does nothing.
    buttons.ChangeCamera();
    engine::Handle<engine::GameObject> rigTemplate =
        scene.engine().resources().loadObject("KelvoCamera");
    Kelvo_Camera& rig = *scene.engine().instantiate(*rigTemplate).component<Kelvo_Camera>();
    rig.useCinematicCameraMode = true;  // the only other view this bare rig can take
    scene.frames(1);
    // Both results below come from this single press, so the views this rig cannot take are passed
    // over within it.
    buttons.ChangeCamera();
    EXPECT_EQ(rig.cameraMode, Kelvo_Camera::CameraMode::CINEMATIC);
    EXPECT_EQ(rig.cameraSwitchCount, 4);
}

}  // namespace
}  // namespace car_test
