/*
 * Checks the small moving and switching props of the driving world: turners, swings, platforms,
 * spawners and scrolling textures. A test puts a prop component on an object, lets frames of fixed
 * length pass and reads the transform, active state or material that results. Frame counts
 * therefore serve as the clock, with 50 frames to a second. Where a prop reads its settings on
 * being enabled, its object is kept inactive until they are filled in.
 */
#include <gtest/gtest.h>

#include "driving/props/world_props.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/driving_scene.h"

namespace driving_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Props on the car test ground, with 0.02 s frames (one physics step each).
struct PropScene {
    DrivingScene scene;
    // The position is set in world space and defaults to the origin. A test that needs a local
    // offset sets the parent and local position afterwards.
    GameObject& Prop(const std::string& name, const Vector3& at = {}) {
        GameObject& o = scene.Object(name);
        o.transform().setPosition(at);
        return o;
    }
    void frames(int count) { scene.frames(count, 0.02f); }
    float fixedStep() { return scene.engine().time().fixedStep(); }
};

// A z angle as a signed value, so that a swing to -30 reads -30 rather than 330.
float SignedZ(const engine::Transform& t) {
    // The result lies above -180 and up to 180. Subtracting two of these is sound only while the
    // motion stays clear of that seam, as the small turns here do.
    const float z = t.localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

TEST(WorldProps, TurnerTurnsItsSpeedEveryPhysicsStepAndNotWhilePaused) {
    PropScene p;
    GameObject& o = p.Prop("Turner");
    o.AddComponent<BasicTurner>().speed = 2.0f;
    p.frames(1);
    const float before = SignedZ(o.transform());
    p.scene.engine().time().setTimeScale(0.0f);
    p.frames(10);
    EXPECT_NEAR(SignedZ(o.transform()), before, 1e-3f);
    p.scene.engine().time().setTimeScale(1.0f);
    p.frames(10);  // 0.2 s of steps, give or take one
    // The speed is in degrees per physics step, not per second: 0.2 s at a step of 0.02 s is 10
    // steps of 2 degrees, so 20. The tolerance is just over one step's turn.
    EXPECT_NEAR(SignedZ(o.transform()) - before, 2.0f * 0.2f / p.fixedStep(), 2.05f);
}

TEST(WorldProps, DistanceDisableShowsItsObjectOnlyWhileTheCameraIsNear) {
    PropScene p;
    GameObject& o = p.Prop("Far", {0, 0, 100});
    GameObject& target = p.Prop("Detail");
    // The component sits on one object and switches another. If it switched its own object off, it
    // could not be relied on to notice the camera coming back.
    auto& prop = o.AddComponent<DistanceDisableObject>();
    prop.distance = 50.0f;
    prop.objectToDisable = engine::handleOf(target);
    GameObject& cameraObject = p.Prop("Camera");
    // The prop finds the camera through this shared reference, so it has to be set before the
    // first frame.
    TheManager::refs.mainGamePlayCam =
        engine::handleOf(cameraObject.AddComponent<engine::Camera>());
    const struct {
        float z;
        bool shown;
    } cases[] = {{0.0f, false}, {51.0f, true}, {50.0f, false}, {140.0f, true}, {160.0f, false}};
    // The prop is at z 100 with a limit of 50. A camera at 51 is 49 away and shows the object,
    // while one at 50 is exactly 50 away and does not, so the limit itself counts as far. The last
    // two cases repeat this from the other side.
    for (const auto& c : cases) {
        cameraObject.transform().setPosition({0, 0, c.z});
        p.frames(1);
        EXPECT_EQ(target.activeSelf(), c.shown) << c.z;
    }
}

TEST(WorldProps, HammerSwingsThreeSecondsEachWayForEver) {
    PropScene p;
    GameObject& o = p.Prop("Hammer");
    // Kept inactive until rotateZ is set, because the swing is started by the enable.
    o.SetActive(false);
    o.AddComponent<HammerMover>().rotateZ = -40.0f;
    o.SetActive(true);
    p.frames(75);  // 1.5 s: half way, eased
    EXPECT_NEAR(SignedZ(o.transform()), -20.0f, 0.5f);
    p.frames(75);
    EXPECT_NEAR(SignedZ(o.transform()), -40.0f, 0.5f);
    // Frame 300 in total, the end of the way back. The 150 after it prove that the swing goes on
    // past one round.
    p.frames(150);
    EXPECT_NEAR(SignedZ(o.transform()), 0.0f, 0.5f);
    p.frames(150);
    EXPECT_NEAR(SignedZ(o.transform()), -40.0f, 0.5f);
    // A second enable does not start a second swing.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(engine::mediaOf(p.scene.engine()).argTweens().count(), 1);
}

TEST(WorldProps, PlatformMovesItsLocalOffsetInOneAndAHalfMovingTimesEachWay) {
    PropScene p;
    // With the parent 100 m off, a platform that moved in world space would miss the local
    // positions expected below.
    GameObject& parent = p.Prop("Ride", {100, 0, 0});
    GameObject& o = p.Prop("Platform");
    o.SetActive(false);
    o.transform().setParent(&parent.transform(), false);
    o.transform().setLocalPosition({1, 2, 3});
    auto& mover = o.AddComponent<PlatformMover>();
    mover.moveDistance = {0, 4, 0};
    mover.movingTime = 2.0f;  // 3 s each way
    o.SetActive(true);
    p.frames(38);  // a quarter of the way in time, a sixteenth of it in distance
    // The easing in the first half is 4t³. At t = 0.25 that is 0.0625, a quarter of a metre of the
    // 4 m, so y is about 2.25. The 38 frames are really 0.76 s of 3 s, which the tolerance covers.
    EXPECT_NEAR(o.transform().localPosition().y, 2.0f + 4.0f * 4.0f * 0.25f * 0.25f * 0.25f, 0.05f);
    // 38 + 112 = 150 frames, which is the full 3 s.
    p.frames(112);
    EXPECT_NEAR(engine::Vector3::distance(o.transform().localPosition(), {1, 6, 3}), 0.0f, 1e-2f);
    p.frames(150);
    EXPECT_NEAR(engine::Vector3::distance(o.transform().localPosition(), {1, 2, 3}), 0.0f, 1e-2f);
}

TEST(WorldProps, InstantiatorPlacesItsTemplateAtItsOwnPoseAsItsChild) {
    PropScene p;
    GameObject& source = p.Prop("Lamp");
    source.SetActive(false);
    GameObject& holder = p.scene.engine().createObject("Holder");
    holder.SetActive(false);
    holder.transform().setPositionAndRotation({5, 1, -3}, engine::Quaternion::euler(0, 45, 0));
    // The holder is still inactive, so the copy can be made only after the template is known.
    holder.AddComponent<InstantiatorAwake>().prefab = engine::handleOf(source);
    EXPECT_EQ(holder.childCount(), 0);
    holder.SetActive(true);
    ASSERT_EQ(holder.childCount(), 1);
    const engine::Transform& copy = holder.childAt(0).transform();
    EXPECT_NEAR(engine::Vector3::distance(copy.position(), {5, 1, -3}), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::angle(copy.rotation(), engine::Quaternion::euler(0, 45, 0)),
                0.0f, 0.05f);

    GameObject& empty = p.Prop("EmptyHolder");
    // With no template set the component must do nothing rather than fail.
    empty.AddComponent<InstantiatorAwake>();
    EXPECT_EQ(empty.childCount(), 0);
}

TEST(WorldProps, RotatorTurnsItsKinematicBodyThroughThePhysicsEachStep) {
    PropScene p;
    GameObject& o = p.Prop("Spinner", {0, 20, 0});
    auto& body = o.AddComponent<engine::physics::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    o.AddComponent<engine::physics::BoxCollider>();
    auto& rotator = o.AddComponent<RigidbodyRotator>();
    rotator.rb = engine::handleOf(body);
    rotator.velocity = {0, 100, 0};
    // The first frame gets the start-up out of the way, so the second measured below holds full
    // steps only.
    p.frames(1);
    const engine::Quaternion start = o.transform().rotation();
    p.frames(50);  // 1 s
    // A velocity of 100 turns the body 70 degrees in a second. The rotation for a single step,
    // kept in dr, is therefore 70 times the step, or 1.4 degrees at 0.02 s.
    EXPECT_NEAR(engine::Quaternion::angle(start, o.transform().rotation()), 70.0f, 1.0f);
    EXPECT_NEAR(engine::Quaternion::angle(rotator.dr, engine::Quaternion::identity()),
                70.0f * p.fixedStep(), 1e-3f);
}

TEST(WorldProps, TextureScrollsItsRenderersOwnMaterialAfterTheFrame) {
    PropScene p;
    GameObject& o = p.Prop("Water");
    auto shared = std::make_shared<engine::Material>();
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    // The material must be on the renderer before the scroller is added, since the scroller takes
    // its copy right then, as the check on mat shows.
    renderer.setSharedMaterials({shared});
    auto& scroll = o.AddComponent<Animationtexture>();
    ASSERT_TRUE(scroll.mat);
    EXPECT_NE(scroll.mat, shared) << "its own copy: the other users of the material stay";
    p.frames(50);
    // One second of scrolling at half a texture per second, in the negative direction.
    EXPECT_NEAR(scroll.uvOffset.x, -0.5f, 1e-3f);
    EXPECT_NEAR(scroll.mat->mainTextureOffset().x, -0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(shared->mainTextureOffset().x, 0.0f);
}

}  // namespace
}  // namespace driving_test
