/*
 * Builds whole cars through the driving scene's assembly and checks what comes out: performance,
 * wheels, calipers, camera, lights and sounds. A typical test edits the car template or saves
 * preferences, calls Build, then reads the controller and the handles left in TheManager. That
 * order matters, because Build copies the template and reads the saved values, so later edits do
 * not reach the car. Build also logs exceptions instead of passing them on, which is why many
 * tests assert an empty error count before they look at anything else. The last tests call
 * services on a built car, or run the performance formulas with no car at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/car_lens_flares.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/layer_editor.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"
#include "tests/state/car/car_assembly_scene.h"

namespace car_test {
namespace {

using engine::Vector3;
constexpr float kEps = 1e-5f;

// Compares axis by axis, so a failure message tells which component is off. The reported line is
// the one in here, not the caller's.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The template is given values that differ from the stock ones (240 against 220, 1500 against
// 2000), so each check below tells whether the controller derived its numbers from the template or
// from the stock performance.
TEST(CarAssembly, StockPerformanceIsInPlaceBeforeTheControllerStarts) {
    AssemblyScene s;
    // A template top speed the gear tables would keep if start ran inside the instantiation.
    s.Template("010").component<Kelvo_CarControllerV3>()->maxspeed = 240.0f;
    s.Template("010").component<Kelvo_CarControllerV3>()->engineTorque = 1500.0f;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    // Gives the controller a frame to start in; the tables below are read after that.
    s.engine().runFrame(0.02f);

    Kelvo_CarControllerV3& c = s.controller();
    EXPECT_NEAR(c.engineTorque, 2000.0f, 1e-3f);
    EXPECT_NEAR(c.defaultEngineTorque, 2000.0f, 1e-3f);
    // This is 2000 * 1.3. Worked out from the template's 1500 it would be 1950.
    EXPECT_NEAR(c.driftEngineTorque, 2600.0f, 1e-2f);
    EXPECT_NEAR(c.maxspeed, 220.0f, 1e-3f);
    EXPECT_EQ(c.brakeTorque, 5000.0f);
    EXPECT_TRUE(c.useTurbo);
    EXPECT_FLOAT_EQ(c.gearShiftingDelay, 0.3f);
    EXPECT_EQ(c._wheelTypeChoise, WheelType::AWD);
    EXPECT_EQ(c.maxEngineSoundVolume, 1.0f);
    EXPECT_EQ(c.maxEngineSoundPitch, 1.75f);
    EXPECT_EQ(c.currentGear, 0);
    EXPECT_TRUE(c.canControl);

    // Even steps up to 1.1 times the top speed: 220 * 1.1 = 242, and 242 / 6 = 40.333. With the
    // template's 240 the first step would be 44.
    const std::vector<float> maxForGear = {40.333f, 80.667f, 121.0f, 161.333f, 201.667f, 242.0f};
    // Steps of 220 * 0.85 / 6 = 31.167, with one entry fewer than the limits above.
    const std::vector<float> targetForGear = {31.167f, 62.333f, 93.5f, 124.667f, 155.833f};
    ASSERT_EQ(c.maxSpeedForGear.size(), maxForGear.size());
    ASSERT_EQ(c.targetSpeedForGear.size(), targetForGear.size());
    for (std::size_t i = 0; i < maxForGear.size(); ++i) {
        EXPECT_NEAR(c.maxSpeedForGear[i], maxForGear[i], 1e-3f) << i;
    }
    for (std::size_t i = 0; i < targetForGear.size(); ++i) {
        EXPECT_NEAR(c.targetSpeedForGear[i], targetForGear[i], 1e-3f) << i;
    }
    auto expectKeys = [](const engine::Curve& curve, std::vector<engine::Keyframe> keys) {
        // A failed ASSERT leaves just this lambda, not the test. It keeps the loop from indexing
        // past the end of the shorter list.
        ASSERT_EQ(curve.keys().size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_NEAR(curve.keys()[i].time, keys[i].time, 1e-3f) << i;
            EXPECT_NEAR(curve.keys()[i].value, keys[i].value, 1e-3f) << i;
        }
    };
    ASSERT_EQ(c.engineTorqueCurve.size(), 6u);
    // The first curve falls to zero at that gear's limit, 40.333, and peaks a fifth of the way
    // there, at 8.067.
    expectKeys(c.engineTorqueCurve[0], {{0.0f, 2.0f}, {8.0667f, 2.5f}, {40.333f, 0.0f}});
    // The last curve's times scale with the top speed: 220 * 1.25 = 275, half of that is 137.5,
    // and 220 * 2 = 440, where the value has gone negative.
    expectKeys(c.engineTorqueCurve[5],
               {{0.0f, 0.05f}, {137.5f, 0.58333f}, {275.0f, 0.05f}, {440.0f, -3.0f}});
}

// Build has to load the saved levels into the statics before it picks the pitch. Otherwise the
// leftover 0 would decide, not the 2 saved for this car. Level 2 gives 1.85, while the stock test
// above, with no level saved, gets 1.75.
TEST(CarAssembly, TheEnginePitchFollowsThisCarsSavedEngineLevel) {
    AssemblyScene s;
    // Left over from browsing another car in the garage.
    TheManager::currentEngineLevel = 0;
    SetPref(s.prefs(), PrefKeys::CurrentEngineLevel, 2, "010");
    SetPref(s.prefs(), PrefKeys::CurrentTurboLevel, 3, "010");
    s.Build();
    EXPECT_FLOAT_EQ(s.controller().maxEngineSoundPitch, 1.85f);
    EXPECT_EQ(TheManager::currentTurboLevel, 3);
}

// The failed lookup throws in the middle of the assembly. Build runs it inside the engine's
// isolated call, which logs the exception under the name "Build" and returns, so the test goes on.
// carInstantiated stays false and tells a half-built car from a finished one.
TEST(CarAssembly, AnEngineLevelBeyondThePitchTableStopsTheAssemblyWithAnError) {
    AssemblyScene s;
    SetPref(s.prefs(), PrefKeys::CurrentEngineLevel, 6, "010");
    s.Build();
    EXPECT_TRUE(s.engine().log().containsSubstring(engine::LogLevel::Exception, "Build"));
    EXPECT_FALSE(TheManager::carInstantiated);
    s.frames(2);  // the frame loop goes on
}

TEST(CarAssembly, SavedRideHeightIsClampedAndCamberSpreadsTheWheels) {
    struct Case {
        std::optional<float> height;
        float expected;
    };
    // Heights end up between 0.06 and 0.5: 0.8 comes down to 0.5 and 0.01 goes up to 0.06. A car
    // with no saved height gets the lower limit too.
    for (const Case& c : {Case{0.8f, 0.5f}, Case{0.01f, 0.06f}, Case{std::nullopt, 0.06f}}) {
        AssemblyScene s;
        // Moves the rear-right wheel of the template to 0.75, so that the stock rear offset
        // differs from the front one, 0.8, and a mix-up of the two would show.
        s.Template("010")
            .component<Kelvo_CarControllerV3>()
            ->RearRightWheelCollider->transform()
            .setLocalPosition({0.75f, 0.0f, -1.3f});
        SetPref(s.prefs(), PrefKeys::CurrentCamberValue, 20.0f, "010");
        if (c.height) {
            SetPref(s.prefs(), PrefKeys::CurrentSuspensionHeightValue, *c.height, "010");
        }
        s.Build();
        ASSERT_EQ(s.Errors(), 0u);
        // The stock offsets must be recorded before camber moves the wheels; read afterwards, both
        // would be 0.85.
        EXPECT_FLOAT_EQ(TheManager::stockFrontPositionX, 0.8f);
        EXPECT_FLOAT_EQ(TheManager::stockRearPositionX, 0.75f);
        // With a camber of 20 both axles end at 0.85 from the middle, which is 0.05 more than the
        // stock offset in front and 0.1 more at the rear. Left wheels take the negative sign;
        // height and z stay as they were.
        const std::array<Vector3, 4> expected = {
            Vector3{-0.85f, 0.0f, 1.4f}, Vector3{0.85f, 0.0f, 1.4f}, Vector3{-0.85f, 0.0f, -1.3f},
            Vector3{0.85f, 0.0f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            ExpectNear(s.wheels()[static_cast<std::size_t>(i)]->transform().localPosition(),
                       expected[static_cast<std::size_t>(i)]);
            EXPECT_EQ(s.wheels()[static_cast<std::size_t>(i)]->camber, 20.0f);
            EXPECT_FLOAT_EQ(s.collider(i).suspensionDistance, c.expected);
            EXPECT_EQ(s.collider(i).suspensionSpring.damper, 3000.0f);
            EXPECT_EQ(s.collider(i).suspensionSpring.spring, 35000.0f);
            EXPECT_EQ(s.collider(i).suspensionSpring.targetPosition, 0.5f);
        }
    }
}

// This car's template has a spring of 40000, not the 35000 of car 010, so the check shows that the
// spring comes from the template while the damper is 3000 on both cars.
TEST(CarAssembly, TheDrivingDamperReplacesTheTemplatesAndKeepsSpringAndTarget) {
    AssemblyScene s;
    // Build uses its own id just when no car is saved yet, so this saved id is the one that
    // counts.
    s.SaveCar("030");
    s.Build("030");
    ASSERT_EQ(s.Errors(), 0u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.collider(i).suspensionSpring.damper, 3000.0f);
        EXPECT_EQ(s.collider(i).suspensionSpring.spring, 40000.0f);
        EXPECT_EQ(s.collider(i).suspensionSpring.targetPosition, 0.5f);
    }
}

TEST(CarAssembly, RimSizeFollowsTheTyreSize) {
    // A smaller size number goes with a larger rim. A size without an entry of its own, such as
    // 045, gets 1.0, the same as 040.
    const std::vector<std::pair<std::string, float>> cases = {
        {"010", 1.21f}, {"020", 1.17f}, {"030", 1.09f}, {"040", 1.0f}, {"050", 0.9f},
        {"060", 0.8f},  {"070", 0.75f}, {"045", 1.0f},  {"", 1.0f}};
    for (const auto& [size, scale] : cases) {
        EXPECT_FLOAT_EQ(TheManager::CurrentRimSize(size), scale) << size;
    }
}

TEST(CarAssembly, RimsAndTyresSitOnTheFourAnchorsWithTheRightHandOnesTurned) {
    AssemblyScene s;
    // Build fills in a default part just where none is saved, so these two choices survive and the
    // tyre type alone is defaulted.
    SetPref(s.prefs(), PrefKeys::CurrentRimID, "070", "010");
    SetPref(s.prefs(), PrefKeys::CurrentTireSizeID, "030", "010");
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    const auto& anchors = TheManager::refs.currentWheelPositions;
    // Stops the test here if an anchor is missing, before the loop indexes the list.
    ASSERT_EQ(anchors.size(), 4u);
    const std::array<const char*, 4> anchorNames = {"FrontLeftRimAnchor", "FrontRightRimAnchor",
                                                    "RearLeftRimAnchor", "RearRightRimAnchor"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(anchors[i]->name(), anchorNames[i]);
        engine::GameObject& rim = *TheManager::refs.rims[i];
        engine::GameObject& tire = *TheManager::refs.tires[i];
        EXPECT_EQ(rim.component<PartProperties>()->partNo, "070");
        EXPECT_EQ(tire.component<PartProperties>()->partNo, "030");
        EXPECT_EQ(rim.parent(), &*anchors[i]);
        EXPECT_EQ(tire.parent(), &*anchors[i]);
        // 1.09 is the rim scale for tyre size 030. It applies to y and z, the rim's diameter; x,
        // its width along the axle, stays 1, and the tyre is not scaled.
        ExpectNear(rim.transform().localScale(), {1.0f, 1.09f, 1.09f});
        ExpectNear(tire.transform().localScale(), {1.0f, 1.0f, 1.0f});
        // The order is front left, front right, rear left, rear right, so odd indexes are the
        // right-hand side.
        const float yaw = i % 2 == 1 ? 180.0f : 0.0f;
        EXPECT_NEAR(rim.transform().localEulerAngles().y, yaw, 1e-3f) << i;
        EXPECT_NEAR(tire.transform().localEulerAngles().y, yaw, 1e-3f) << i;
    }
}

TEST(CarAssembly, PartsGoToTheCarPartsLayerBelowThePartsObjectOnly) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    engine::GameObject& parts = *TheManager::refs.currentPartsPosition;
    EXPECT_EQ(parts.layer(), 0);
    int below = 0;
    parts.visitPreOrder(true, [&](const engine::GameObject& o) {
        // The lens pivots come after the parts, as empty points.
        if (&o != &parts && o.name().find("LensPivot") == std::string::npos) {
            EXPECT_EQ(o.layer(), 9) << o.path();
            ++below;
        }
        return true;
    });
    // Without a lower bound the layer check would also pass if the walk found nothing below the
    // parts object.
    EXPECT_GT(below, 20);  // wheels, rims, tyres, calipers, lights, shadow, pivots
    EXPECT_TRUE(TheManager::carInstantiated);
}

TEST(CarAssembly, CalipersAreFittedInWheelOrderTheRightOnesMirrored) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    const std::array<const char*, 4> names = {"FrontLeftCaliper", "FrontRightCaliper",
                                              "RearLeftCaliper", "RearRightCaliper"};
    for (std::size_t i = 0; i < 4; ++i) {
        Kelvo_WheelCollider& wheel = *s.wheels()[i];
        ASSERT_TRUE(wheel.caliper);
        EXPECT_EQ(wheel.caliper->name(), names[i]);
        EXPECT_EQ(wheel.caliperLeft, i % 2 == 0);
        EXPECT_TRUE(wheel.uc);
        // Right-hand calipers are mirrored with a negative x scale, whereas right-hand rims and
        // tyres are turned by 180 degrees.
        ExpectNear(wheel.caliper->transform().localScale(),
                   i % 2 == 1 ? Vector3{-1.0f, 1.0f, 1.0f} : Vector3{1.0f, 1.0f, 1.0f});
    }
}

TEST(CarAssembly, CalipersOutsideTheCarAreNeverTaken) {
    AssemblyScene s;
    // A prop in the scene, made before the car, with the same tag.
    s.engine().createObject("PropCaliper").setTag("caliper");
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    // The count would be 5 if the tag search covered the whole scene and took in the prop.
    ASSERT_EQ(TheManager::refs.calipers.size(), 4u);
    for (const auto& caliper : TheManager::refs.calipers) {
        EXPECT_TRUE(caliper->transform().isChildOf(s.car().transform()));
    }
    // A prop taken for a right-hand caliper would have had its x scale flipped, so an untouched
    // scale shows that it was left alone.
    EXPECT_EQ(s.engine().findByName("PropCaliper")->transform().localScale(), Vector3::one());
}

// Three calipers out of four count as a logged error, not an exception, so the assembly runs to
// its end. Compare the engine level beyond the pitch table, which stops it.
TEST(CarAssembly, ACarShortOfCalipersIsReportedAndStillFinishes) {
    AssemblyScene s;
    s.Template("010")
        .transform()
        .findChild("Parts/RearRightWheelModel/RearRightCaliper")
        ->gameObject()
        .setTag("Untagged");
    s.Build();
    EXPECT_TRUE(s.engine().log().containsSubstring(engine::LogLevel::Error,
                                                   "has 3 objects tagged \"caliper\""));
    EXPECT_EQ(s.engine().log().count(engine::LogLevel::Exception), 0u);
    // Covers all four wheels, including the three whose calipers are still tagged: a short set
    // leaves none of them in the state that a full set gives.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(s.wheels()[static_cast<std::size_t>(i)]->uc);
        EXPECT_EQ(s.collider(i).suspensionSpring.damper, 3000.0f);
    }
    // The layer, like the damper above, belongs to steps that do not depend on the calipers and
    // must still have run.
    EXPECT_EQ(TheManager::refs.currentPartsPosition->transform().child(0).gameObject().layer(), 9);
    EXPECT_TRUE(TheManager::carInstantiated);
}

TEST(CarAssembly, ChaseDistanceAndHeightFollowTheViewSetting) {
    struct Case {
        std::optional<float> multiplier;
        float distance;
        float height;
    };
    // Stock view distance 5, rig height 1.5.
    for (const Case& c : {Case{1.0f, 5.975f, 1.509f}, Case{0.87f, 5.0f, 1.5f * 0.98f},
                          Case{std::nullopt, 5.0f * -0.305f, 1.5f * 0.806f}}) {
        AssemblyScene s;
        if (c.multiplier) {
            SetPref(s.prefs(), PrefKeys::CarViewDistanceMultiplier, *c.multiplier);
        }
        s.Build();
        ASSERT_EQ(s.Errors(), 0u);
        EXPECT_NEAR(s.car().component<StockCarProperties>()->stockCarViewDistance, 5.0f, kEps);
        EXPECT_NEAR(TheManager::refs.kelvo_camera->TPSDistance, c.distance, 1e-4f);
        EXPECT_NEAR(TheManager::refs.kelvo_camera->TPSHeight, c.height, 1e-4f);
    }
}

TEST(CarAssembly, TheRigFollowsTheCarsBodyChild) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    Kelvo_Camera& rig = *TheManager::refs.kelvo_camera;
    EXPECT_EQ(rig.playerCar->gameObject().name(), "c");
    EXPECT_EQ(rig.playerCar->parent(), &s.car().transform());
    // The followed transform is a child, but the rigidbody is the one on the car's root object.
    EXPECT_EQ(rig.playerRigid.get(), s.car().component<engine::physics::Rigidbody>().get());
    EXPECT_EQ(rig.cameraMode, Kelvo_Camera::CameraMode::TPS);
    EXPECT_EQ(rig.targetFieldOfView, rig.TPSMaximumFOV);
    EXPECT_FALSE(rig.cam->orthographic);
    // The rig stands free in the scene; as a child of the car it would inherit every movement and
    // tilt of the body.
    EXPECT_EQ(rig.transform().parent(), nullptr);
    // The assembly then turns the rig to the start's rotation; finding the car again looks
    // down on it.
    rig.GetPlayerCar();
    ExpectNear(rig.transform().position(), rig.playerCar->position());
    EXPECT_NEAR(rig.transform().eulerAngles().x, 10.0f, 1e-3f);
    // The shake is created along with the rig but left switched off, so the camera is still until
    // something enables it.
    EXPECT_TRUE(rig.cameraShakeTween);
    EXPECT_FALSE(rig.cameraShakeTween->enabled());
}

TEST(CarAssembly, LightsAnchorsAndSoundsAreSetUp) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    TheManagerRefs& r = TheManager::refs;
    // Of the five flare groups the back one alone starts active; the others wait for their lights.
    EXPECT_TRUE(r.backLensFlares->activeSelf());
    EXPECT_FALSE(r.brakeLensFlares->activeSelf());
    EXPECT_FALSE(r.reverseLensFlares->activeSelf());
    EXPECT_FALSE(r.indicatorLensFlares->activeSelf());
    EXPECT_FALSE(r.headLensFlares->activeSelf());

    engine::GameObject& head = *r.headLightsParent;
    EXPECT_EQ(head.name(), "HeadLight");
    EXPECT_EQ(head.parent(), &*s.controller().chassis);
    EXPECT_EQ(head.transform().localPosition().x, 0.0f);
    EXPECT_NEAR(head.transform().localEulerAngles().x, 10.0f, 1e-3f);
    EXPECT_EQ(r.headLight.get(), head.component<engine::Light>().get());
    EXPECT_EQ(r.cinematicCameraPositionsParent->parent(), &*r.currentPartsPosition);

    CarKeeper& keeper = *r.carKeeper;
    EXPECT_EQ(keeper.headLensPivot->parent(), &r.currentPartsPosition->transform());
    EXPECT_EQ(keeper.rearLensPivot->parent(), &r.currentPartsPosition->transform());
    // The two pivots differ just in the sign of z, so swapped ends would show up here and not in
    // the parent checks above.
    ExpectNear(keeper.headLensPivot->localPosition(), {0.0f, 1.0f, 4.5f});
    ExpectNear(keeper.rearLensPivot->localPosition(), {0.0f, 1.0f, -4.5f});
    // Each flare class measures from its own end of the car.
    EXPECT_EQ(FrontLens::pivot.get(), keeper.headLensPivot.get());
    EXPECT_EQ(RearLensFlare::pivot.get(), keeper.rearLensPivot.get());

    for (engine::Transform* anchor :
         {&*keeper.hoodCameraTransform, &*keeper.insideCameraTransform}) {
        EXPECT_TRUE(anchor->gameObject().activeSelf());
        EXPECT_TRUE(anchor->gameObject()
                        .component<engine::physics::ConfigurableJoint>()
                        ->automaticConnectedAnchor);
    }
    // The off-road sound is silenced through its inactive game object, not through the source's
    // enabled flag. The sound switching test below relies on this.
    EXPECT_FALSE(r.offroadAudioSource->gameObject().activeSelf());
    EXPECT_EQ(r.offroadAudioSource->transform().parent(), &s.car().transform());
    Kelvo_CarControllerV3& c = s.controller();
    ASSERT_TRUE(c.offroadDefaultParticleObject);
    // The dust object sits on the car's centre line, level with the rear-left wheel along z.
    const Vector3 dust = c.offroadDefaultParticleObject->transform().position();
    EXPECT_NEAR(dust.x, s.car().transform().position().x, kEps);
    EXPECT_NEAR(dust.z, c.RearLeftWheelTransform->position().z, kEps);
    EXPECT_TRUE(c.defaultOffroadParticle);
    EXPECT_EQ(c.mainOffroadParticleModule.get(), c.defaultOffroadParticle.get());
    EXPECT_EQ(c.defaultOffroadParticleMat,
              s.engine().resources().load<engine::Material>("Misc/SandDust"));
    EXPECT_EQ(r.skidMat, s.engine().resources().load<engine::Material>("Misc/SkidMat"));
    EXPECT_EQ(TheManager::brakeLightMat,
              s.engine().resources().load<engine::Material>("BrakeLightMaterials/010"));
}

TEST(CarAssembly, TheLedUnderglowReplacesTheShadowProjectorOnlyWhenSwitchedOn) {
    for (const int led : {1, 0}) {
        AssemblyScene s;
        // Loads the materials before Build, so that carLedMat is there when the underglow
        // projector gets its material.
        TheManager::GetMaterials();
        SetPref(s.prefs(), PrefKeys::CarLedEnabled, led, "010");
        s.Build();
        ASSERT_EQ(s.Errors(), 0u);
        CarKeeper& keeper = *TheManager::refs.carKeeper;
        // The shadow object is destroyed with a delay: right after Build its pose can still be
        // read, and the handle turns false after one frame. A plain reference could not be asked
        // whether the object is still there.
        engine::Handle<engine::GameObject> shadow = keeper.shadowProjector;
        // With the LED off nothing replaces the shadow, so it must outlive the same single frame
        // that removes it in the other case.
        if (led == 0) {
            s.frames(1);
            EXPECT_TRUE(shadow);
            EXPECT_FALSE(keeper.ledProjector);
            continue;
        }
        ASSERT_TRUE(keeper.ledProjector);
        engine::GameObject& copy = *keeper.ledProjector;
        EXPECT_EQ(copy.parent(), shadow->parent());
        ExpectNear(copy.transform().position(),
                   shadow->transform().position() - Vector3{0.0f, 0.1f, 0.0f});
        EXPECT_NEAR(
            engine::Quaternion::angle(copy.transform().rotation(), shadow->transform().rotation()),
            0.0f, 1e-3f);
        engine::Projector& projector = *copy.component<engine::Projector>();
        EXPECT_FLOAT_EQ(projector.orthographicSize, 2.3f);
        EXPECT_FLOAT_EQ(projector.aspectRatio, 0.55f);
        EXPECT_EQ(projector.material, TheManager::carLedMat);
        s.frames(1);
        EXPECT_FALSE(shadow);
        EXPECT_TRUE(keeper.ledProjector);
    }
}

TEST(CarServices, SoundsSwitchOnTheCarButTheParkedOffroadSoundKeepsItsFlag) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    engine::AudioSource& offroad = *TheManager::refs.offroadAudioSource;
    TheManager::EnableCarSounds(false);
    const auto sources = s.car().componentsInChildren<engine::AudioSource>(true);
    // One source is the off-road one, which the loop skips; with no others the loop would check
    // nothing.
    ASSERT_GT(sources.size(), 1u);
    for (const auto& source : sources) {
        if (source.get() != &offroad) {
            EXPECT_FALSE(source->enabled()) << source->gameObject().name();
        }
    }
    // Its flag stays true because the inactive game object already keeps it quiet.
    EXPECT_TRUE(offroad.enabled());
}

TEST(CarServices, RepairWhilePausedFlagsAtOnceAndRepairsAfterAQuarterSecondOfRealTime) {
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    s.engine().time().setTimeScale(0.0f);
    // Takes the game time after one frame at scale 0, as the baseline for the last check.
    s.frames(1);
    const double gameTime = s.engine().time().time();
    KelvoDamagePersistence& store = *s.car().component<KelvoDamagePersistence>();
    store.Health = 50.0f;
    TheManager::RepairCarBody();
    // Read before any frame runs, so the request to the controller does not wait for the delay
    // that holds back the health.
    EXPECT_TRUE(s.controller().repairNow);
    s.frames(14);  // 0.233 s
    EXPECT_FLOAT_EQ(store.Health, 50.0f);
    // Makes 16 frames in all, about 0.267 s, just past the quarter second.
    s.frames(2);
    EXPECT_FLOAT_EQ(store.Health, store.maxHealth);
    // Game time has stood still throughout, so a delay counted in game time would not have run
    // out.
    EXPECT_EQ(s.engine().time().time(), gameTime);
}

TEST(CarServices, NitroRefillFillsTheTank) {
    AssemblyScene s;
    s.Build();
    s.controller().NoS = 3.0f;
    TheManager::RefillNOSTank();
    // Read with no frame in between, so the refill takes effect within the call.
    EXPECT_EQ(s.controller().NoS, 100.0f);
}

TEST(CarPerformance, UpgradeFormulasAccumulateTyreTimeAndDurability) {
    AssemblyScene s;
    s.SaveCar("010");
    // No car is built in this test, so the current id is set by hand.
    TheManager::currentCarID = "010";
    SetPref(s.prefs(), PrefKeys::CurrentEngineLevel, 2, "010");
    SetPref(s.prefs(), PrefKeys::CurrentTransmissionLevel, 3, "010");
    SetPref(s.prefs(), PrefKeys::CurrentTurboLevel, 7, "010");
    SetPref(s.prefs(), PrefKeys::CurrentTireLevel, 1, "010");
    SetPref(s.prefs(), PrefKeys::CurrentSuspensionLevel, 6, "010");
    SetPref(s.prefs(), PrefKeys::CurrentChassisLevel, 4, "010");
    // Stock values come first because the upgrades build on them: the gear delay, for one, starts
    // from the stock 0.3.
    TheManager::GetStockPerformanceValues();
    TheManager::GetPerformanceValues();
    EXPECT_NEAR(TheManager::tireTime, 3.0f, kEps);        // 6 / 3 + 1
    EXPECT_NEAR(TheManager::durability, 6.75f, kEps);     // 0.75 + 2 + 4
    EXPECT_NEAR(TheManager::gearDelayToSet, 0.2f, kEps);  // 0.3 - 3 / 30
    EXPECT_NEAR(TheManager::turboToSet, 0.5f, kEps);
    EXPECT_NEAR(TheManager::engineTorqueToSet, 2600.0f + 180.0f + 280.0f, 1e-3f);
    EXPECT_NEAR(TheManager::maxSpeedToSet, 264.0f + 12.0f, 1e-3f);
    // A second call doubles tyre time (3 to 6) and durability (6.75 to 13.5), because both add to
    // what is already in the static. Callers that want a fresh value must clear them first.
    TheManager::GetPerformanceValues();
    EXPECT_NEAR(TheManager::tireTime, 6.0f, kEps);
    EXPECT_NEAR(TheManager::durability, 13.5f, kEps);

    TheManager::GetNormalizedPerformanceValues(false);
    // The normalizing call has added one more round itself: 9 is three times 3, and 20.25 three
    // times 6.75. The result here is negative, about -0.178; it is not cut off at zero.
    EXPECT_NEAR(TheManager::normalizedTires, (9.0f - 17.0f) / 45.0f, kEps);
    EXPECT_NEAR(TheManager::normalizedDurability, (20.25f - 3.0f) / 40.0f, kEps);
    // Torque does not pile up: after three rounds it is still 2600 + 180 + 280 = 3060.
    EXPECT_NEAR(TheManager::normalizedTorque, 0.03f / 1.5f + (3060.0f - 1800.0f) / 4500.0f + 0.07f,
                1e-4f);
    EXPECT_EQ(TheManager::currentCarType, "Coupe");
    EXPECT_EQ(TheManager::currentWeight, 1500.0f);
    EXPECT_EQ(TheManager::currentDriveline, "RWD");
    EXPECT_NEAR(TheManager::currentOffroadAbility, 1.0f, kEps);
}

TEST(CarPerformance, DrivelineFollowsTheTransmissionLevel) {
    // The pairs sit on both sides of each switch: 1 to 2 and 9 to 10.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "FWD"}, {1, "FWD"}, {2, "RWD"}, {9, "RWD"}, {10, "AWD"}};
    for (const auto& [level, driveline] : cases) {
        TheManager::currentTransmissionLevel = level;
        EXPECT_EQ(TheManager::defaultDrivelineTransmission(), driveline) << level;
    }
    // The level was written straight into a static, so without this the last value, 10, would stay
    // behind for later tests.
    TheManager::Reset();
}

}  // namespace
}  // namespace car_test
