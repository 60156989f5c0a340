/*
 * Checks how the car's trigger dispatcher tracks take-off, hits in the air and landing, and how a
 * restart zone respawns the car. Take-off and landing come from the simulation, so the tests move
 * the car and run frames until the grounded flag changes; collisions and zone entries are handed
 * to the dispatcher directly. The flags form a cycle: leaving the ground opens a jump, a hit or a
 * zone marks it, and the next landing clears the marks. Later steps of a test therefore depend on
 * a landing before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/trigger_data.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using Calls = std::vector<std::string>;

// The scene started and the car settled on the test ground.
struct Landed {
    GamePlayScene scene;
    Landed() {
        scene.Start();
        // The limit of 200 frames turns a car that never lands into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 200 && !scene.dispatcher().firstTimeGrounded; ++i) {
            scene.frames(1);
        }
        // Start and the first landing may have recorded calls, and the tests compare the whole
        // list.
        scene.menu().calls.clear();
    }
    CarTriggerDispatcher& car() { return scene.dispatcher(); }
    engine::physics::Body& body() { return scene.controller().rigid->body(); }
    // Stops the car but gives it a spin of 1 about the vertical axis, so that a test can see
    // take-off remove it.
    void Lift(float height) {
        scene.car().transform().setPosition({0.0f, height, 0.0f});
        body().setVelocity({});
        body().setAngularVelocity({0.0f, 1.0f, 0.0f});
        // The wheels see the ground gone in the step after the move.
        for (int i = 0; i < 3 && car().grounded; ++i) {
            scene.frames(1);
        }
    }
    // Until the car is airborne (a teleport is noticed a step late), then until it lands.
    void Land() {
        // Without this first wait, a grounded flag left over from before the move would end the
        // second loop at once.
        for (int i = 0; i < 3 && car().grounded; ++i) {
            scene.frames(1);
        }
        for (int i = 0; i < 400 && !car().grounded; ++i) {
            scene.frames(1);
        }
    }
    // The wall is never in contact with the car. It only carries the tag, and the handler is
    // called by hand with nothing but the object filled in.
    void Hit(const char* tag) {
        engine::GameObject& wall = scene.engine().createObject("Wall");
        wall.setTag(tag);
        engine::physics::CollisionData data;
        data.gameObject = &wall;
        car().OnCollisionEnter(data);
    }
};

TEST(CarGroundState, TakeOffStoresThePointAndLandingClearsTheJumpFlags) {
    Landed s;
    ASSERT_TRUE(s.car().grounded);
    EXPECT_TRUE(s.scene.camera().carGrounded);

    s.Lift(30.0f);
    EXPECT_FALSE(s.car().grounded);
    EXPECT_FALSE(s.scene.camera().carGrounded);
    // The tolerance of 0.5 covers what the car falls in the up to three frames before the wheels
    // notice.
    EXPECT_NEAR(s.scene.menu().jumpedPoint.y, 30.0f, 0.5f);
    EXPECT_NEAR(s.body().angularVelocity().magnitude(), 0.0f, 1e-3f);

    // Both flags are set by hand, since no reset or restart takes place here; landing has to clear
    // them all the same.
    s.scene.menu().resetingCar = true;
    s.scene.menu().restartingCar = true;
    s.Hit("Untagged");
    EXPECT_TRUE(s.car().touched);
    s.Land();
    ASSERT_TRUE(s.car().grounded);
    EXPECT_FALSE(s.car().touched);
    EXPECT_FALSE(s.scene.menu().resetingCar);
    EXPECT_FALSE(s.scene.menu().restartingCar);
    EXPECT_TRUE(s.scene.camera().carGrounded);
}

// Each case after the first differs from it in a single field, so a failure points to the one
// condition that was ignored.
TEST(CarGroundState, OnlyAirborneHitsOnOtherThanPropsOutsideTheGarageMarkTheJump) {
    struct Case {
        const char* tag;
        bool airborne;
        bool garage;
        bool touched;
    };
    const Case cases[] = {{"Untagged", true, false, true},
                          {"Traffic", true, false, true},
                          {"destructibleProp", true, false, false},
                          {"Untagged", false, false, false},
                          {"Untagged", true, true, false}};
    for (const Case& c : cases) {
        // A new scene for each case, because the touched mark stays until a landing and would leak
        // into the next one.
        Landed s;
        if (c.airborne) {
            s.Lift(30.0f);
        }
        // This flag is static and shared by all scenes, so it is on for the hit alone and put back
        // before the result is checked.
        TheManager::menu = c.garage;
        s.Hit(c.tag);
        TheManager::menu = false;
        EXPECT_EQ(s.car().touched, c.touched) << c.tag << " " << c.airborne << " " << c.garage;
    }
}

// Right after Start, before any frame, the car does not yet count as having landed; the first
// contact then sets the flag.
TEST(CarGroundState, NoJumpBeforeTheFirstLanding) {
    GamePlayScene scene;
    scene.Start();
    EXPECT_FALSE(scene.dispatcher().firstTimeGrounded);
    scene.frames(1);
    for (int i = 0; i < 200 && !scene.dispatcher().grounded; ++i) {
        scene.frames(1);
    }
    EXPECT_TRUE(scene.dispatcher().firstTimeGrounded);
}

// A restart zone with two points at the same distance from the car.
engine::physics::BoxCollider& RestartZoneWithTwoPoints(GamePlayScene& scene) {
    // Placed at height 200, out of the car's reach, so that it acts only when a test passes it to
    // the dispatcher.
    engine::GameObject& zone = scene.engine().createObject("RestartZone");
    zone.setTag("restartZone");
    zone.transform().setPosition({0.0f, 200.0f, 0.0f});
    auto& box = zone.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    auto& points = zone.AddComponent<RestartCarPositions>();
    const engine::Vector3 car = scene.car().transform().position();
    engine::GameObject& a = scene.engine().createObject("PointA");
    // Both points are 10 units away, one on each side, so the tie must go to the earlier entry.
    // Only this one is turned by 90 degrees, which lets the heading confirm the choice too.
    a.transform().setPositionAndRotation(car + engine::Vector3{10.0f, 0.0f, 0.0f},
                                         engine::Quaternion::euler(0.0f, 90.0f, 0.0f));
    engine::GameObject& b = scene.engine().createObject("PointB");
    b.transform().setPosition(car + engine::Vector3{-10.0f, 0.0f, 0.0f});
    points.restartPositions = {engine::handleOf(a), engine::handleOf(b)};
    return box;
}

TEST(CarRestartZone, RespawnsOnceAtTheFirstNearestPointAndWorksAgainAfterLanding) {
    Landed s;
    engine::physics::BoxCollider& zone = RestartZoneWithTwoPoints(s.scene);
    const engine::Vector3 a = s.scene.engine().findByName("PointA")->transform().position();
    s.body().setVelocity({0.0f, 0.0f, 12.0f});

    s.car().OnTriggerEnter(zone);
    EXPECT_EQ(s.scene.menu().calls, (Calls{"FinishedScore", "RestartZone PointA"}));
    EXPECT_TRUE(s.car().touched);
    EXPECT_TRUE(s.scene.menu().restartingCar);
    EXPECT_FALSE(s.scene.controller().engineRunning);
    // The forward speed of 12 is down to 2 at once, and gravity is off while the car waits to be
    // moved.
    EXPECT_NEAR(s.body().velocity().z, 2.0f, 1e-3f);
    EXPECT_FALSE(s.body().useGravity());

    s.car().OnTriggerEnter(zone);  // a second zone while the respawn runs
    // The list still has the two entries of the first call, so the running respawn ignored the
    // second entry.
    EXPECT_EQ(s.scene.menu().calls.size(), 2u);

    // The respawn takes 50 frames: gravity is still off after 49 and back after one more.
    s.scene.frames(49);
    EXPECT_FALSE(s.body().useGravity());
    s.scene.frames(1);
    EXPECT_TRUE(s.body().useGravity());
    const engine::Vector3 at = s.scene.car().transform().position();
    EXPECT_NEAR(at.x, a.x, 1e-3f);
    // The car is put 3 units above the point and drops from there, which gives it the landing that
    // ends the restart.
    EXPECT_NEAR(at.y, a.y + 3.0f, 0.05f);
    EXPECT_NEAR(at.z, a.z, 1e-3f);
    EXPECT_NEAR(s.scene.car().transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(s.body().angularVelocity().magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(s.scene.camera().cameraMode, Kelvo_Camera::CameraMode::TPS);
    EXPECT_EQ(s.scene.menu().currentCameraMode, "TPS");

    // Until this landing restartingCar stays set; afterwards the same zone starts a full respawn
    // again.
    s.Land();
    EXPECT_FALSE(s.scene.menu().restartingCar);
    s.scene.menu().calls.clear();
    s.car().OnTriggerEnter(zone);
    EXPECT_EQ(s.scene.menu().calls, (Calls{"FinishedScore", "RestartZone PointA"}));
}

TEST(CarRestartZone, AZoneWithoutPointsIsLoggedAndLeavesTheCar) {
    Landed s;
    engine::GameObject& zone = s.scene.engine().createObject("EmptyZone");
    zone.setTag("restartZone");
    zone.transform().setPosition({0.0f, 200.0f, 0.0f});
    auto& box = zone.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    zone.AddComponent<RestartCarPositions>();
    s.car().OnTriggerEnter(box);
    // The log has to name the zone, so that the one with the empty list can be found in the scene.
    EXPECT_TRUE(s.scene.engine().log().containsSubstring(engine::LogLevel::Error, "EmptyZone"));
    // A respawn switches gravity off as it begins, so gravity still being on shows that none was
    // started.
    EXPECT_TRUE(s.body().useGravity());
}

}  // namespace
}  // namespace driving_test
