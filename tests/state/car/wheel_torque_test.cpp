/*
 * Checks the arithmetic behind each wheel's drive, brake and steering values with plain numbers,
 * so no car or physics scene is needed. Drive torque is first shared out by drive type, may then
 * be reduced by traction control, and is finally scaled by clutch, gas, curve value and direction.
 * An empty optional means that a rule does not apply to the wheel, which differs from a torque of
 * zero. The traction and anti-lock functions also report through a flag passed by reference.
 */
#include "state/car/wheel_torque.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using P = WheelPosition;

TEST(WheelTorque, DriveTypeShares) {
    struct Case {
        WheelType type;
        P position;
        std::optional<float> expected;
    };
    // A bias of 75 sends 75 percent to the rear: 1500 there and 500 in front. The extra rear wheel
    // gets the full 2000 even under AWD, where the others get half.
    const Case cases[] = {
        {WheelType::FWD, P::FrontLeft, 2000.0f},       {WheelType::FWD, P::RearLeft, std::nullopt},
        {WheelType::RWD, P::FrontRight, std::nullopt}, {WheelType::RWD, P::RearRight, 2000.0f},
        {WheelType::AWD, P::FrontLeft, 1000.0f},       {WheelType::AWD, P::RearRight, 1000.0f},
        {WheelType::BIASED, P::FrontLeft, 500.0f},     {WheelType::BIASED, P::RearLeft, 1500.0f},
        {WheelType::AWD, P::ExtraRear, 2000.0f},       {WheelType::RWD, P::Other, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTorque(c.type, c.position, 2000.0f, 75.0f, true), c.expected)
            << static_cast<int>(c.type) << " " << static_cast<int>(c.position);
    }
    EXPECT_EQ(DriveTorque(WheelType::AWD, P::ExtraRear, 2000.0f, 75.0f, false), std::nullopt);
    // With all torque sent to the rear, the front wheel still gets a value, 0, and not an empty
    // result.
    EXPECT_EQ(DriveTorque(WheelType::BIASED, P::FrontLeft, 2000.0f, 100.0f, true), 0.0f);
}

// AWD, engine torque 2000 (1000 per wheel), clutch 0.25, gas 1, curve value 2.
TEST(WheelTorque, MotorTorqueTable) {
    struct Case {
        const char* name;
        float torque;
        float boost;
        bool tcs;
        float rpm;
        float slip;
        int direction;
        float expected;
        bool tcsAct;
    };
    // Plain case: 1000 x (1 - 0.25) x 1 x 2 = 1500. With slip 0.5 traction control halves the 1000
    // first, giving 750; with slip -0.2 it leaves 800, giving 1200. At 50 rpm it does not cut at
    // all.
    const Case cases[] = {
        {"plain", 1000.0f, 1.0f, false, 0.0f, 0.0f, 1, 1500.0f, false},
        {"nitro", 1000.0f, 2.51f, false, 0.0f, 0.0f, 1, 3765.0f, false},
        {"tcs spinning", 1000.0f, 1.0f, true, 100.0f, 0.5f, 1, 750.0f, true},
        {"tcs gripping", 1000.0f, 1.0f, true, -150.0f, -0.2f, 1, 1200.0f, false},
        {"tcs slow wheel", 1000.0f, 1.0f, true, 50.0f, 0.5f, 1, 1500.0f, false},
        {"biased rear", 2000.0f, 1.0f, false, 0.0f, 0.0f, 1, 3000.0f, false},
        {"reverse", 1000.0f, 1.0f, false, 0.0f, 0.0f, -1, -1500.0f, false},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, so a call that never writes it
        // fails.
        bool tcsAct = !c.tcsAct;
        float t = c.torque;
        if (c.tcs) {
            t = TractionControlledTorque(t, c.rpm, c.slip, 1.0f, 2000.0f, tcsAct);
            EXPECT_EQ(tcsAct, c.tcsAct) << c.name;
        }
        EXPECT_FLOAT_EQ(MotorTorqueFromEngine(c.boost, t, 0.25f, 1.0f, 2.0f, c.direction),
                        c.expected)
            << c.name;
    }
}

TEST(WheelTorque, TractionControlCutIsBoundedByTheEngineTorque) {
    bool act = false;
    // Full slip would cut all 3000, but the cut stops at the engine's 2000, which leaves 1000.
    // Negative slip is cut by the same amount and only the flag differs.
    EXPECT_FLOAT_EQ(TractionControlledTorque(3000.0f, 500.0f, 1.0f, 1.0f, 2000.0f, act), 1000.0f);
    EXPECT_TRUE(act);
    EXPECT_FLOAT_EQ(TractionControlledTorque(3000.0f, 500.0f, -1.0f, 1.0f, 2000.0f, act), 1000.0f);
    EXPECT_FALSE(act);
}

// Brake torque 5000.
TEST(WheelTorque, BrakeTable) {
    struct Case {
        P position;
        float brake;
        float handbrake;
        std::optional<float> expected;
    };
    // The pedal gives front wheels the full torque and rear wheels half, and is capped at 1. The
    // handbrake gives the rear 1.5 x 5000 x its value, so 0.5 makes 3750; at full handbrake the
    // pedal adds nothing to the 7500. Front wheels return no value once the handbrake is above
    // 0.1, and 0.1 itself is not enough.
    const Case cases[] = {
        {P::FrontLeft, 1.0f, 0.0f, 5000.0f},        {P::FrontRight, 1.0f, 0.0f, 5000.0f},
        {P::RearLeft, 1.0f, 0.0f, 2500.0f},         {P::RearRight, 1.0f, 0.0f, 2500.0f},
        {P::ExtraRear, 1.0f, 0.0f, 2500.0f},        {P::FrontLeft, 1.5f, 0.0f, 5000.0f},
        {P::RearLeft, 1.0f, 1.0f, 7500.0f},         {P::RearRight, 1.0f, 1.0f, 7500.0f},
        {P::RearRight, 0.0f, 0.5f, 3750.0f},        {P::FrontLeft, 1.0f, 1.0f, std::nullopt},
        {P::FrontRight, 0.0f, 0.11f, std::nullopt}, {P::FrontRight, 0.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PedalBrakeTorque(c.position, 5000.0f, c.brake, c.handbrake), c.expected)
            << static_cast<int>(c.position) << " " << c.brake << " " << c.handbrake;
    }
}

TEST(WheelTorque, AntiLock) {
    bool act = false;
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(5000.0f, 0.4f, 0.35f, 0.0f, true, act), 0.0f);
    EXPECT_TRUE(act);
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(5000.0f, -0.3f, 0.35f, 0.0f, true, act), 5000.0f);
    EXPECT_FALSE(act);
    // Slip counts by size, not sign, and reaching the threshold exactly already releases the
    // brake.
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(5000.0f, -0.35f, 0.35f, 0.0f, true, act), 0.0f);
    // A small brake torque scales the test: 0.5 x 0.6 stays under the threshold.
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(0.5f, 0.6f, 0.35f, 0.0f, true, act), 0.5f);
    // Set by hand because a call that leaves the flag alone can only be told from one that clears
    // it if the flag starts out true.
    act = true;
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(5000.0f, 1.0f, 0.35f, 1.0f, true, act), 5000.0f);
    EXPECT_TRUE(act);  // the handbrake leaves the flag alone
    EXPECT_FLOAT_EQ(AntiLockBrakeTorque(5000.0f, 1.0f, 0.35f, 0.0f, false, act), 5000.0f);
}

TEST(WheelTorque, StabilityBraking) {
    // Both flags set, front slip 0.3 and rear slip 0.3.
    EXPECT_EQ(StabilityBrakeTorque(P::RearLeft, 5000.0f, 0.25f, true, true, 0.3f, 0.3f), 0.0f);
    // 5000 x 0.25 x 0.3 = 375. Positive slip brakes the right side and gives the left 0.
    EXPECT_EQ(StabilityBrakeTorque(P::RearRight, 5000.0f, 0.25f, true, true, 0.3f, 0.3f), 375.0f);
    EXPECT_EQ(StabilityBrakeTorque(P::FrontLeft, 5000.0f, 0.25f, true, true, 0.3f, 0.3f), 0.0f);
    EXPECT_EQ(StabilityBrakeTorque(P::FrontRight, 5000.0f, 0.25f, true, true, 0.3f, 0.3f), 375.0f);
    // The first flag brakes the rear wheels by the front slip, and negative slip picks the left
    // side: 5000 x 0.25 x 0.4 = 500. The front wheels answer to the second flag, so with it off
    // they get no value.
    EXPECT_EQ(StabilityBrakeTorque(P::RearLeft, 5000.0f, 0.25f, true, false, -0.4f, 0.0f), 500.0f);
    EXPECT_EQ(StabilityBrakeTorque(P::FrontLeft, 5000.0f, 0.25f, true, false, -0.4f, 0.0f),
              std::nullopt);
    EXPECT_EQ(StabilityBrakeTorque(P::RearLeft, 5000.0f, 0.25f, false, false, -0.4f, 0.0f),
              std::nullopt);
}

TEST(WheelTorque, Steering) {
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, 0.5f, 0.0f, true, 1), 20.0f);
    // Input beyond 1 in either direction is capped, so the wheel does not turn past its 40 degree
    // limit.
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, 2.0f, 0.0f, true, 1), 40.0f);
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, -2.0f, 0.0f, true, 1), -40.0f);
    // Without steering input the 0.3 passes straight into the angle. It needs both the flag set
    // and a gear index above 0.
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, 0.0f, 0.3f, true, 1), 0.3f);
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, 0.0f, 0.3f, true, 0), 0.0f);  // first gear: none
    EXPECT_FLOAT_EQ(SteerAngleFor(40.0f, 0.0f, 0.3f, false, 2), 0.0f);
}

}  // namespace
