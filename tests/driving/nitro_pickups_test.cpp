/*
 * Drives the nitro charge, the pickups and the speed trap on a real car with its display, and
 * checks the effects on stored counts, engine values and camera. A nitro pickup adds a charge to
 * the preferences and fires it through the car's CarNOS, which raises speed, torque and field of
 * view and later puts them back. Most cases call OnTriggerEnter by hand to control the moment of
 * contact; the cash case lets physics deliver it. The fixture joins car, charge and display before
 * a test body runs.
 */
#include <gtest/gtest.h>

#include "driving/hud/world_pickups.h"
#include "engine/physics/collider_components.h"
#include "tests/driving/hud_scene.h"

namespace driving_test {
namespace {

// The display's companions on the real car: its nitro charge, the world's pickups and the
// speed trap.
class NitroPickupsTest : public ::testing::Test {
  protected:
    // The scene is started first because the car and the display are used right after. The frame
    // at the end runs with the new CarNOS already attached to both, and maxspeed is a round 200 so
    // that the boosted 300 is easy to check.
    NitroPickupsTest() {
        hud.Start();
        car().maxspeed = 200.0f;
        nos = &car().gameObject().AddComponent<CarNOS>();
        hud.ui->CurrentCarNos = engine::handleOf(*nos);
        hud.scene.frames(1);
    }
    Kelvo_CarControllerV3& car() { return hud.scene.controller(); }
    engine::physics::ColliderComponent& CarBody() {
        return *car().gameObject().componentInChildren<engine::physics::BoxCollider>();
    }
    // Builds a trigger box away from the origin, at z = 40, for tests that call OnTriggerEnter
    // themselves. The child object stands for the visible part, so a test can check that it is
    // hidden along with its parent.
    engine::GameObject& Pickup(const char* name) {
        engine::GameObject& o = hud.scene.Child(name);
        o.transform().setPosition({0, 0, 40});
        o.AddComponent<engine::physics::BoxCollider>().isTrigger = true;
        hud.engine().createObject("Look").transform().setParent(&o.transform(), false);
        return o;
    }
    int Charges() { return GetPref(hud.prefs(), PrefKeys::NosCount); }

    HudScene hud;
    CarNOS* nos = nullptr;
};

TEST_F(NitroPickupsTest, ANitroPickupWithNoChargeFiresAtOnceForThreeSeconds) {
    // Starting from 0 makes the count tell the whole story: the pickup raises it to 1 and firing
    // takes it back to 0.
    SetPref(hud.prefs(), PrefKeys::NosCount, 0);
    hud.ui->CheckNOSAvailable();
    EXPECT_EQ(hud.ui->NosCount_txt->text, "0");
    const float defaultTorque = car().defaultEngineTorque;
    const float driftTorque = car().driftEngineTorque;
    engine::GameObject& pickup = Pickup("NitroPickUp_1");
    auto& nitro = pickup.AddComponent<NitroPickUp>();
    hud.scene.frames(1);

    nitro.OnTriggerEnter(CarBody());
    EXPECT_EQ(Charges(), 0) << "one added, then fired";
    EXPECT_TRUE(nos->isNOSActive);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_FALSE(pickup.childAt(0).activeSelf());
    EXPECT_FALSE(pickup.component<engine::physics::BoxCollider>()->enabled());
    EXPECT_FLOAT_EQ(car().maxspeed, 300.0f);
    // The burn is still running, so a charge added by this second touch could not be fired and
    // would show as 1.
    nitro.OnTriggerEnter(CarBody());
    EXPECT_EQ(Charges(), 0) << "a pickup acts once";

    SetPref(hud.prefs(), PrefKeys::NosCount, 3);
    nos->TryActivateNOS();
    EXPECT_EQ(Charges(), 3) << "no second charge during a burn";

    // The torque is read after several frames because the controller also writes engineTorque
    // while it runs. Either boosted value is accepted, since the controller may be using its
    // normal or its drift torque at that moment.
    hud.scene.frames(5);
    EXPECT_FLOAT_EQ(car().defaultEngineTorque, defaultTorque * 1.5f);
    EXPECT_FLOAT_EQ(car().driftEngineTorque, driftTorque * 1.5f);
    EXPECT_TRUE(car().engineTorque == defaultTorque * 1.5f ||
                car().engineTorque == driftTorque * 1.5f)
        << "the boost survives the controller's physics step";
    EXPECT_FLOAT_EQ(hud.scene.camera().TPSMinimumFOV, DrivingSceneLink::defMinFOV + 20.0f);
    EXPECT_FLOAT_EQ(hud.scene.camera().TPSMaximumFOV, DrivingSceneLink::defMaxFOV + 40.0f);
    EXPECT_TRUE(car().permanentGas);
    EXPECT_FLOAT_EQ(car().maxspeed, 300.0f);

    // Long enough to outlast the burn. The two torques are compared with EXPECT_EQ, so the saved
    // values have to be put back; dividing the boosted ones by 1.5 could leave a rounding error.
    hud.scene.frames(150);
    EXPECT_FALSE(nos->isNOSActive);
    EXPECT_FLOAT_EQ(car().maxspeed, 200.0f);
    EXPECT_EQ(car().defaultEngineTorque, defaultTorque) << "restored exactly";
    EXPECT_EQ(car().driftEngineTorque, driftTorque);
    EXPECT_FLOAT_EQ(hud.scene.camera().TPSMinimumFOV, DrivingSceneLink::defMinFOV);
    EXPECT_FLOAT_EQ(hud.scene.camera().TPSMaximumFOV, DrivingSceneLink::defMaxFOV);
    EXPECT_FALSE(car().permanentGas);
}

TEST_F(NitroPickupsTest, CashPickupsPayThroughTheDisplayWhenThePlayerDrivesIn) {
    SetPref(hud.prefs(), PrefKeys::Cash, 100);
    engine::GameObject& pickup = hud.scene.Child("EnvCash_1");
    // Placed on the car itself so that the physics step reports the overlap. Five frames pass, yet
    // 100 becomes 110 once, because the pickup is hidden after paying.
    pickup.transform().setPosition(car().transform().position());
    pickup.AddComponent<engine::physics::BoxCollider>().isTrigger = true;
    pickup.AddComponent<CashPickUp>();
    hud.scene.frames(5);
    EXPECT_EQ(hud.Cash(), 110);
    EXPECT_FALSE(pickup.activeSelf());
}

TEST_F(NitroPickupsTest, OnlyThePlayersCollidersTakePickups) {
    engine::GameObject& stranger = hud.scene.Child("Traffic car");
    // This box belongs to an object outside the car's hierarchy, which is what makes the pickups
    // ignore it.
    auto& strangerBody = stranger.AddComponent<engine::physics::BoxCollider>();
    hud.scene.frames(1);
    auto& nitro = Pickup("NitroPickUp_2").AddComponent<NitroPickUp>();
    auto& cash = Pickup("EnvCash_2").AddComponent<CashPickUp>();
    nitro.OnTriggerEnter(strangerBody);
    cash.OnTriggerEnter(strangerBody);
    EXPECT_FALSE(nitro.hasBeenPickedUp);
    EXPECT_TRUE(cash.gameObject().activeSelf());
    EXPECT_FALSE(nos->isNOSActive);
}

TEST_F(NitroPickupsTest, TheSpeedTrapReportsOnlyCarsAboveItsSpeed) {
    engine::GameObject& trap = hud.scene.Child("SpeedTrap_1");
    engine::GameObject& label = hud.scene.Child("Label");
    auto& detector = trap.AddComponent<SpeedCameraDetector>();
    detector.RequiredSpeed = 80.0f;
    detector.Text = engine::handleOf(label.AddComponent<engine::Text>());
    // RequiredSpeed and Text were set after the component was added, so it is switched off and on
    // again to write the label from them.
    detector.setEnabled(false);
    detector.setEnabled(true);
    EXPECT_EQ(detector.Text->text, "80KPH");

    int reports = 0;
    float reported = 0.0f;
    // The event is static and the lambda holds references to two locals, so it must be
    // unsubscribed before this test returns; a later report would otherwise write to dead
    // variables.
    const auto token = SpeedCameraDetector::OnSpeedDetected.subscribe([&](float speed) {
        ++reports;
        reported = speed;
    });
    car().speed = 80.0f;
    detector.OnTriggerEnter(CarBody());
    EXPECT_EQ(reports, 0) << "exactly the required speed is not too fast";
    // The limit is exclusive: 80 gives no report and 80.5 gives one. The event carries the exact
    // 80.5, while the display keeps 80.
    car().speed = 80.5f;
    detector.OnTriggerEnter(CarBody());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, 80.5f);
    EXPECT_TRUE(hud.scene.Logged("Car found: "));
    EXPECT_EQ(hud.ui->SpeedDetected_Text.get(), nullptr);  // the fixture shows no capture bar
    EXPECT_EQ(hud.ui->capturedSpeed, 80.0f);
    SpeedCameraDetector::OnSpeedDetected.unsubscribe(token);
}

}  // namespace
}  // namespace driving_test
