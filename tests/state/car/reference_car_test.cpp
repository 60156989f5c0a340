/*
 * Spawns the reference car in a test scene and checks the state it ends up in, from its parts and
 * settings to its resting height. Some checks look right after spawning, others need frames or
 * seconds of simulation first. Where two cars are spawned, the tests separate what each car owns,
 * such as its body mesh, from what the scene shares, such as the skidmark layer.
 */
#include <gtest/gtest.h>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/body.h"
#include "state/car/kelvo_skidmarks.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(ReferenceCar, LoadsCleanlyWithItsBodyGearsAndFourWheels) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.frames(1);
    // A single warning or error logged while spawning or in the first frame fails the test, and
    // its text is printed.
    for (const engine::LogRecord& record : scene.engine().log().records()) {
        EXPECT_TRUE(record.level == engine::LogLevel::Info) << record.text;
    }
    EXPECT_FLOAT_EQ(scene.body().mass(), 1500.0f);
    EXPECT_EQ(car.totalGears, 6);
    EXPECT_EQ(car.maxSpeedForGear.size(), 6u);
    // One entry fewer than there are gears, as the last gear has nothing to shift up to.
    EXPECT_EQ(car.targetSpeedForGear.size(), 5u);
    EXPECT_EQ(car._wheelTypeChoise, WheelType::RWD);
    ASSERT_EQ(car.allWheelColliders.size(), 4u);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        ASSERT_NE(wheel, nullptr);
        EXPECT_FLOAT_EQ(wheel->wheelCollider()->radius(), 0.35f);
        // Wheel mass follows the body: 1500 / 15.
        EXPECT_FLOAT_EQ(wheel->wheelCollider()->mass(), 100.0f);
        EXPECT_TRUE(wheel->wheelModel);
        EXPECT_EQ(wheel->allWheelColliders.size(), 3u);
        // The four wheels share one skid sound under the car's sound holder.
        EXPECT_EQ(wheel->audioSource.get(), scene.wheels()[0]->audioSource.get());
    }
    engine::Transform* skid = car.transform().findChild("All Audio Sources/Skid Sound AudioSource");
    ASSERT_NE(skid, nullptr);
    // Ties the two lookups together: the object found by its path is the very one the wheels hold
    // a handle to.
    EXPECT_EQ(&skid->gameObject(), &scene.wheels()[0]->audioSource->gameObject());
    EXPECT_TRUE(skid->gameObject().component<engine::AudioSource>()->loop);

    // One contact spark emitter waits, silent, under the inactive spark holder.
    engine::Transform* sparks = car.transform().findChild("All Contact Particles");
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->gameObject().activeSelf());
    ASSERT_EQ(car.contactSparkeList.size(), 1u);
    EXPECT_EQ(car.contactSparkeList[0]->transform().parent(), sparks);
    EXPECT_FALSE(car.contactSparkeList[0]->emissionEnabled);
}

TEST(ReferenceCar, TheCarSetsThePhysicsStepAndItsBodyLimits) {
    CarScene scene;
    // A different step is set first, so the 0.02 read afterwards can only come from spawning the
    // car. No frame is run, so the step and the body limits must already be in place when SpawnCar
    // returns.
    scene.engine().time().setFixedStep(0.01f);
    scene.SpawnCar();
    EXPECT_FLOAT_EQ(scene.engine().time().fixedStep(), 0.02f);
    EXPECT_FLOAT_EQ(scene.body().maxAngularVelocity(), 6.0f);
    EXPECT_FLOAT_EQ(scene.body().drag(), 0.1f);
}

TEST(ReferenceCar, EachCarDentsItsOwnBodyMesh) {
    CarScene scene;
    Kelvo_CarControllerV3& first = scene.SpawnCar({0.0f, 0.5f, 0.0f});
    Kelvo_CarControllerV3& second = scene.SpawnCar({10.0f, 0.5f, 0.0f});
    // The path has to match the node names of the car's model, since the result of the search is
    // used without a check.
    auto bodyMesh = [](Kelvo_CarControllerV3& car) {
        return car.transform()
            .findChild("c/Chassis/Body")
            ->gameObject()
            .component<engine::MeshFilter>()
            ->mesh();
    };
    std::shared_ptr<engine::Mesh> a = bodyMesh(first);
    std::shared_ptr<engine::Mesh> b = bodyMesh(second);
    ASSERT_GE(a->vertexCount(), 200);
    // The vertices are edited in a copy and written back with setVertices, so only the mesh held
    // by the first car is changed on purpose.
    std::vector<engine::Vector3> dented = a->vertices();
    dented[0].y -= 0.1f;
    a->setVertices(dented);
    // If both cars used one mesh object, the dent would show in both and the two vertices would
    // compare equal. Vertices are local to the mesh, so the 10 m between the cars plays no part.
    EXPECT_NE(a->vertices()[0], b->vertices()[0]);
    // Both cars lay their marks on the scene's one skidmark layer.
    EXPECT_EQ(scene.engine().findObjectsOfType<Kelvo_Skidmarks>().size(), 1u);
    // A rear wheel of one car is compared with a front wheel of the other, so the layer is shared
    // across axles as well as cars.
    EXPECT_EQ(first.RearLeftWheelCollider->skidmarks.get(),
              second.FrontRightWheelCollider->skidmarks.get());
}

TEST(ReferenceCar, SettlesOnItsWheelsWithTheBodyClearOfTheGround) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar({0.0f, 0.5f, 0.0f});
    // Three seconds let the suspension stop swinging; the speed check below confirms rest before
    // any height is measured.
    scene.seconds(3.0f);
    EXPECT_LT(scene.body().velocity().magnitude(), 0.02f);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        EXPECT_TRUE(wheel->wheelCollider()->isGrounded());
        // The model sits on the ground.
        EXPECT_NEAR(wheel->wheelModel->position().y, 0.35f, 0.01f);
    }
    // Rest at the middle of the 0.2 m travel: the wheel centres 0.1 m below their tops.
    EXPECT_NEAR(car.transform().position().y, 0.45f, 0.02f);
}

}  // namespace
}  // namespace car_test
