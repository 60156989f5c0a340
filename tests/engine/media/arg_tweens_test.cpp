/*
 * Drives tweens whose settings come as a table of named arguments, and checks the transforms they
 * move or turn. The fixture fixes the frame time at 0.1 s, so a frame count is a time: five frames
 * are half of a one-second tween. A test starts a tween, runs some frames, and compares the pose
 * with the value expected at that moment. Where only the end matters, a frame or more is run
 * beyond the duration.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::ArgTable;
using engine::ArgTweens;
using engine::GameObject;
using engine::Vector3;

class ArgTweensTest : public MediaTest {
  protected:
    ArgTweensTest() { harness().setFrameTime(0.1f); }
    ArgTweens& tweens() { return media().argTweens(); }
    // Objects made here share one name, so tests hold on to the returned reference rather than
    // looking them up.
    GameObject& object(const Vector3& position) {
        GameObject& o = engine().createObject("Door");
        o.transform().setPosition(position);
        return o;
    }
};

void expectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(ArgTweensTest, MoveChangesOnlyTheNamedAxesAndEndsOnTheTarget) {
    GameObject& door = object({1, 2, 3});
    // y goes from 2 to 5 in a second, so five frames reach 3.5. The axes missing from the table
    // are not written, which is why the x of 7 set below survives to the end.
    tweens().moveTo(door, {{"y", 5.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    frames(5);
    expectNear(door.transform().position(), {1, 3.5f, 3}, "half way");
    door.transform().setPosition({7, door.transform().position().y, 3});
    frames(6);
    expectNear(door.transform().position(), {7, 5, 3}, "x moved by others stays");
    EXPECT_EQ(door.transform().position().y, 5.0f) << "exactly on the target";
    EXPECT_EQ(tweens().count(), 0);
}

// Ends that a plain interpolation would miss by a rounding step still land exactly.
TEST_F(ArgTweensTest, FinishedMovesLandExactlyOnOddTargets) {
    for (const auto& [from, to] : {std::pair{1.0f, 0.35f}, std::pair{0.45f, 0.05f}}) {
        GameObject& o = object({0, from, 0});
        tweens().moveTo(o, {{"y", to}, {"time", 0.3f}, {"easetype", "easeInOutQuad"}});
        // Three frames of 0.1 s make up the whole 0.3 s. The move has to be finished on the third
        // frame itself, with no spare frame to absorb rounding, and the target is compared with
        // exact equality.
        frames(3);
        EXPECT_EQ(o.transform().position().y, to) << from << " -> " << to << ", third frame";
        EXPECT_FALSE(tweens().isRunning(o, ArgTweens::Kind::Move));
    }
}

TEST_F(ArgTweensTest, LocalMovesWorkInTheParentsSpace) {
    GameObject& parent = object({10, 0, 0});
    GameObject& child = engine().createObject("Panel");
    child.transform().setParent(&parent.transform(), false);
    // With islocal the 2 is measured from the parent. The parent moves along z at the same time,
    // so the child ends in the world at 10 + 2 in x and 4 in z.
    tweens().moveTo(child, {{"x", 2.0f}, {"time", 0.5f}, {"islocal", true}});
    tweens().moveTo(parent, {{"z", 4.0f}, {"time", 0.5f}});
    frames(6);
    expectNear(child.transform().localPosition(), {2, 0, 0}, "local");
    expectNear(child.transform().position(), {12, 0, 4}, "world");
}

TEST_F(ArgTweensTest, RotationTurnsTheShortWayOnEachNamedAxis) {
    struct Case {
        float fromY, toY, halfY;
    };
    // From 90 to 300 the direct difference is +210, so the short way is -150 and half of it ends
    // at 90 - 75 = 15. From 350 to 10 the turn is +20 and passes through 0.
    const Case cases[] = {
        {350.0f, 10.0f, 0.0f}, {10.0f, 350.0f, 0.0f}, {90.0f, 300.0f, 15.0f}, {0.0f, 90.0f, 45.0f}};
    for (const Case& c : cases) {
        GameObject& o = object({0, 0, 0});
        o.transform().setEulerAngles({0, c.fromY, 0});
        tweens().rotateTo(o, {{"y", c.toY}, {"time", 1.0f}, {"easetype", "linear"}});
        frames(5);
        const float y = o.transform().eulerAngles().y;
        // Adding 360 before fmod brings angles from -360 upwards into one turn, so the same
        // heading written as 0 or 360 compares equal.
        EXPECT_NEAR(std::fmod(y + 360.0f, 360.0f), std::fmod(c.halfY + 360.0f, 360.0f), 1e-2f)
            << c.fromY << " -> " << c.toY;
        EXPECT_NEAR(o.transform().eulerAngles().x, 0.0f, 1e-3f);
        frames(6);
        EXPECT_NEAR(std::fmod(o.transform().eulerAngles().y + 360.0f, 360.0f),
                    std::fmod(c.toY + 360.0f, 360.0f), 1e-2f);
    }
}

TEST_F(ArgTweensTest, PingPongRunsThereAndBackForEver) {
    GameObject& o = object({0, 0, 0});
    tweens().moveTo(
        o, {{"x", 10.0f}, {"time", 1.0f}, {"easetype", "linear"}, {"looptype", "pingPong"}});
    // Each pair is the number of frames since the previous check and the expected x. The totals
    // are 5, 10, 15, 20 and 23 frames, so the last check is 0.3 s into the second trip out.
    const std::pair<int, float> checks[] = {{5, 5.0f}, {5, 10.0f}, {5, 5.0f}, {5, 0.0f}, {3, 3.0f}};
    for (const auto& [count, x] : checks) {
        frames(count);
        EXPECT_NEAR(o.transform().position().x, x, 1e-3f);
    }
    EXPECT_TRUE(tweens().isRunning(o, ArgTweens::Kind::Move));
}

TEST_F(ArgTweensTest, LoopRestartsFromTheStartForEver) {
    GameObject& o = object({0, 0, 0});
    tweens().moveTo(o,
                    {{"x", 10.0f}, {"time", 1.0f}, {"easetype", "linear"}, {"looptype", "loop"}});
    // The totals are 5, 13, 23 and 27 frames. Each ten frames are one full pass, so 13 and 23 both
    // read 3: time past the end carries over into the next pass.
    const std::pair<int, float> checks[] = {{5, 5.0f}, {8, 3.0f}, {10, 3.0f}, {4, 7.0f}};
    for (const auto& [count, x] : checks) {
        frames(count);
        EXPECT_NEAR(o.transform().position().x, x, 1e-3f);
    }
    EXPECT_TRUE(tweens().isRunning(o, ArgTweens::Kind::Move));
}

TEST_F(ArgTweensTest, NewMoveReplacesTheRunningMoveButNotTheRotation) {
    GameObject& o = object({0, 0, 0});
    tweens().moveTo(o, {{"x", 10.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    tweens().rotateTo(o, {{"z", 90.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    frames(5);
    // The new table names only y, so x stays at the 5 it had reached. The count remains 2 because
    // this move takes the place of the old one, while the rotation keeps running and finishes in
    // the next six frames.
    tweens().moveTo(o, {{"y", 4.0f}, {"time", 0.5f}, {"easetype", "linear"}});
    EXPECT_EQ(tweens().count(), 2);
    frames(6);
    expectNear(o.transform().position(), {5, 4, 0}, "x stopped where it was replaced");
    EXPECT_NEAR(o.transform().eulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(ArgTweensTest, DelayAndEasingRunInGameTime) {
    GameObject& o = object({0, 0, 0});
    tweens().moveTo(o,
                    {{"x", 1.0f}, {"time", 1.0f}, {"delay", 0.5f}, {"easetype", "easeInOutCubic"}});
    // These five frames use up the 0.5 s delay exactly, so x has not left 0.
    frames(5);
    EXPECT_EQ(o.transform().position().x, 0.0f);
    engine().time().setTimeScale(0.0f);
    // At time scale 0 these frames must not advance the tween. The three frames after them
    // therefore stand for a progress of 0.3, not more.
    frames(20);
    EXPECT_EQ(o.transform().position().x, 0.0f);
    engine().time().setTimeScale(1.0f);
    frames(3);
    EXPECT_NEAR(o.transform().position().x, engine::evaluateEase(engine::Ease::InOutCubic, 0.3f),
                1e-4f);
    frames(10);
    EXPECT_EQ(o.transform().position().x, 1.0f);
}

TEST_F(ArgTweensTest, DestroyedObjectsAreDroppedAndBadArgumentsWarn) {
    GameObject& o = object({0, 0, 0});
    // The text given for x and the speed entry are expected to account for the two warnings, which
    // go to the log passed in.
    tweens().moveTo(o, {{"x", "far"}, {"speed", 3.0f}, {"z", 2.0f}}, &log());
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 2u);
    engine().destroy(o);
    // Nothing is cancelled by hand; the tween has to go because its object is gone.
    frames(2);
    EXPECT_EQ(tweens().count(), 0);
}

}  // namespace
}  // namespace mediatest
