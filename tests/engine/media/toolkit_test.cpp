/*
 * Runs UI tweens, toolkit touch input, buttons, sliders and carousel centring inside a live engine
 * and checks the values and messages that come out. A tween test adds the component, steps frames
 * of a fixed length and reads either the tween factor or the component it drives. FadeProbe takes
 * the place of a visible target where a test needs the raw updates. An input test builds widgets,
 * injects touches, runs a frame after each touch step and reads what the MediaRecorder on the
 * widget's object noted. Timing follows from counting frames, so the frames stepped must cover
 * start delay plus duration before an end value can be expected.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/media/canvas/canvas.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A game-side tween on the extensible base: records every update it gets.
class FadeProbe : public engine::UiTweener {
  public:
    // With the default ends 0 and 1, current equals the tween factor, so a test may read either
    // one.
    float from = 0.0f;
    float to = 1.0f;
    float current = 0.0f;
    // One entry per OnUpdate in call order, so back() is the latest update and its flag tells
    // whether the tween called that one its last.
    std::vector<std::pair<float, bool>> updates;
    float value() const { return current; }
    // Takes over the value of the last update, so a new play can start where the probe stands now.
    void SetStartToCurrentValue() override { from = current; }
    void SetEndToCurrentValue() override { to = current; }

  protected:
    // A plain blend without clamping: from 0 to 2, a factor of 0.5 gives 1. The finished flag is
    // kept beside the factor because a factor of 1 alone does not say that the tween has ended.
    void OnUpdate(float factor, bool finished) override {
        current = from + (to - from) * factor;
        updates.emplace_back(factor, finished);
    }
};

// Adds two helpers to the media fixture: one steps time in tenths of a second, the other builds an
// object that can be hit and that records its messages.
class ToolkitTest : public MediaTest {
  protected:
    // Frames of 0.1 s of real time.
    void realFrames(int count) {
        // At the tweens' default duration of one second each frame adds 0.1 to the factor, so four
        // frames give 0.4.
        for (int i = 0; i < count; ++i) {
            frame(0.1f);
        }
    }
    // The sprite carries the depth that ranks overlapping widgets, the collider gives the touch
    // area and the recorder notes the messages. Position and size are in world units, of which one
    // is 540 pixels on the 1920 x 1080 test screen: a size of 0.5 is 270 pixels wide.
    GameObject& widget(const char* name, const Vector3& position, const Vector3& size, int depth) {
        GameObject& o = engine().createObject(name);
        o.transform().setPosition(position);
        o.AddComponent<engine::UiSprite>().depth = depth;
        auto& collider = o.AddComponent<engine::UiWidgetCollider>();
        collider.size = size;
        o.AddComponent<MediaRecorder>();
        return o;
    }
};

// Menus replay a finished fade by enabling it and resetting it to its start, at time scale 0.
TEST_F(ToolkitTest, AlphaFadeReplaysFromItsStartInRealTime) {
    GameObject& panel = engine().createObject("Panel");
    auto& image = panel.AddComponent<engine::Image>();
    image.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    auto& fade = panel.AddComponent<engine::TweenAlpha>();
    fade.from = 0.0f;
    fade.to = 1.0f;
    fade.duration = 1.0f;
    // Ten frames make up the second; the two spare ones keep a rounding error in the summed time
    // from leaving the fade unfinished.
    realFrames(12);
    ASSERT_FALSE(fade.enabled()) << "a finished once-tween disables itself";
    ASSERT_FLOAT_EQ(image.color.a, 1.0f);

    // Stops game time. The fade below still has to move, because tweens run on real time unless
    // ignoreTimeScale is switched off.
    engine().time().setTimeScale(0.0f);
    frame(0.1f);
    fade.setEnabled(true);
    // The reset itself writes alpha 0 to the image. No frame runs before the check, so a panel
    // shown again does not appear for one frame at its old full alpha.
    fade.ResetToBeginning();
    EXPECT_FLOAT_EQ(image.color.a, 0.0f) << "the start applies within the reset";
    // Five tenths of a second into a one-second fade give 0.5; five more bring it to its end.
    realFrames(5);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
    realFrames(5);
    EXPECT_FLOAT_EQ(image.color.a, 1.0f);
    EXPECT_FALSE(fade.enabled());
    // The tint must come through the whole fade and its replay unchanged, since only the alpha
    // belongs to this tween.
    EXPECT_FLOAT_EQ(image.color.r, 0.2f);
    EXPECT_FLOAT_EQ(image.color.g, 0.4f);
    EXPECT_FLOAT_EQ(image.color.b, 0.6f);
}

// The replay at real frame rates: a one-second fade of frames of 1/60 or 1/50 s is half way
// after half its frames and ends, disabled, on its last frame, also after a start delay.
TEST_F(ToolkitTest, FadeEndsOnItsLastFrameAtCommonFrameRates) {
    // Neither 1/60 nor 1/50 has an exact float value, so the summed steps may fall a hair short of
    // the full second. The tween still has to end on the frame that is due and not one frame
    // later.
    for (const auto& [fps, delay] :
         {std::pair{60, 0.0f}, std::pair{50, 0.0f}, std::pair{60, 0.5f}, std::pair{50, 0.5f}}) {
        GameObject& panel = engine().createObject("Panel");
        auto& image = panel.AddComponent<engine::Image>();
        auto& fade = panel.AddComponent<engine::TweenAlpha>();
        fade.from = 0.0f;
        fade.to = 1.0f;
        fade.startDelay = delay;
        // No frame has run yet, so the frame counts below begin at the start of the delay.
        fade.ResetToBeginning();
        const float dt = 1.0f / static_cast<float>(fps);
        // Adding 0.5 before the cast rounds to the nearest whole frame: a delay of 0.5 s at 50 fps
        // gives 25.5 and so 25 frames, and no delay gives 0.
        const int delayFrames = static_cast<int>(delay * static_cast<float>(fps) + 0.5f);
        for (int i = 0; i < delayFrames + fps / 2; ++i) {
            frame(dt);
        }
        EXPECT_NEAR(image.alpha(), 0.5f, 1e-4f) << fps << " fps, delay " << delay;
        for (int i = 0; i < fps / 2; ++i) {
            frame(dt);
        }
        // Compared without a tolerance, unlike the half-way value: the last frame has to land on
        // the end itself.
        EXPECT_EQ(image.alpha(), 1.0f) << fps << " fps, delay " << delay;
        EXPECT_FALSE(fade.enabled()) << fps << " fps, delay " << delay;
    }
}

// Two probes live through the same frames and differ only in ignoreTimeScale. After 0.4 s of real
// time one stands at 0.4 and the other has not moved.
TEST_F(ToolkitTest, GameTimeTweenHoldsAtTimeScaleZeroAndRealTimeOneRuns) {
    GameObject& o = engine().createObject("Fades");
    auto& realTime = o.AddComponent<FadeProbe>();
    GameObject& p = engine().createObject("GameFades");
    auto& gameTime = p.AddComponent<FadeProbe>();
    gameTime.ignoreTimeScale = false;
    EXPECT_TRUE(realTime.ignoreTimeScale) << "real time is the default";
    // Set before the first frame, so the game-time probe has received no time at all when it is
    // checked.
    engine().time().setTimeScale(0.0f);
    realFrames(4);
    EXPECT_NEAR(realTime.tweenFactor(), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(gameTime.tweenFactor(), 0.0f);
}

TEST_F(ToolkitTest, EnablingPlaysOnFromTheCurrentFactor) {
    GameObject& o = engine().createObject("Fade");
    auto& fade = o.AddComponent<FadeProbe>();
    // Switched off before the factor is set, so that the frame below cannot carry it past 0.5.
    fade.setEnabled(false);
    fade.setTweenFactor(0.5f);
    frame(0.1f);
    // PlayForward switches the tween on again and keeps its factor: 0.5 plus two frames of 0.1
    // gives 0.7. Starting over would give 0.2.
    fade.PlayForward();
    realFrames(2);
    EXPECT_NEAR(fade.tweenFactor(), 0.7f, 1e-5f);
}

// After a reverse play has run back to the start, the menus' replay (enable, then reset)
// plays forward again from the start value.
TEST_F(ToolkitTest, ReplayAfterAReversePlayRunsForward) {
    GameObject& o = engine().createObject("Fade");
    auto& fade = o.AddComponent<FadeProbe>();
    fade.duration = 0.5f;
    // The play takes five frames at this duration; the sixth makes sure it has ended and switched
    // itself off.
    realFrames(6);
    // Wakes the finished tween and runs it from factor 1 back to 0, which again takes five of the
    // six frames below.
    fade.PlayReverse();
    EXPECT_EQ(fade.direction(), -1);
    realFrames(6);
    ASSERT_FALSE(fade.enabled());
    EXPECT_FLOAT_EQ(fade.current, 0.0f);

    fade.setEnabled(true);
    // The reset has to turn the direction forward as well as set the factor to 0. Still running
    // backwards from 0, the tween would already be at its end.
    fade.ResetToBeginning();
    EXPECT_EQ(fade.direction(), 1);
    EXPECT_FLOAT_EQ(fade.tweenFactor(), 0.0f);
    realFrames(3);
    // Three frames of 0.1 s over a duration of 0.5 s.
    EXPECT_NEAR(fade.tweenFactor(), 0.6f, 1e-5f);
}

TEST_F(ToolkitTest, OnceTweenEndsExactlyCallsItsListenersThenDisables) {
    GameObject& o = engine().createObject("Flash");
    auto& recorder = o.AddComponent<MediaRecorder>();
    auto& fade = o.AddComponent<FadeProbe>();
    // Deliberately not a multiple of the frame time: the third frame reaches 0.3 s, a raw factor
    // of 1.2, which has to be cut to exactly 1.
    fade.duration = 0.25f;
    // A persistent listener names its target by handle and method name, while the one added below
    // is a plain function. Both kinds have to be called at the end.
    fade.onFinished.addPersistent({engine::handleOf<engine::Component>(recorder),
                                   "Finished",
                                   engine::PersistentListener::ArgMode::None,
                                   {}});
    bool enabledInListener = false;
    fade.onFinished.addListener(
        [&](const engine::MethodArg&) { enabledInListener = fade.enabled(); });
    realFrames(5);
    ASSERT_FALSE(fade.updates.empty());
    // The closing update carries factor 1 together with the finished flag, so a subclass can rely
    // on seeing its exact end value.
    EXPECT_EQ(fade.updates.back(), std::make_pair(1.0f, true));
    EXPECT_FLOAT_EQ(fade.current, 1.0f);
    // Five frames ran and the end came in the third, so a single entry also shows that the event
    // does not repeat.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"Finished"});
    EXPECT_TRUE(enabledInListener) << "listeners run before it disables itself";
    EXPECT_FALSE(fade.enabled());
}

// A finished listener may chain the tween into a replay; the self-disable must not undo it.
TEST_F(ToolkitTest, FinishedListenerThatReplaysKeepsTheTweenRunning) {
    GameObject& o = engine().createObject("Blink");
    auto& fade = o.AddComponent<FadeProbe>();
    fade.duration = 0.2f;
    int finished = 0;
    fade.onFinished.addListener([&](const engine::MethodArg&) {
        // The first and second end restart the tween from inside its own event; the third lets it
        // stop.
        if (++finished < 3) {
            fade.ResetToBeginning();
        }
    });
    // Two frames fill the 0.2 s, so the first end and the first restart both fall in the second
    // frame.
    realFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(fade.enabled()) << "replayed from its listener";
    // The restart happened within the frame that has just ended, so no time has passed for the new
    // play.
    EXPECT_FLOAT_EQ(fade.tweenFactor(), 0.0f);
    // The two remaining plays need four frames; the other two show that nothing starts again after
    // the third end.
    realFrames(6);
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(fade.enabled()) << "the third end is not replayed";
    EXPECT_FLOAT_EQ(fade.current, 1.0f);
}

// A finished tween holds exactly its end value (and a reset exactly its start), also for
// ends that from + (to - from) x 1 would miss by a rounding step.
TEST_F(ToolkitTest, FinishedTweensHoldTheirEndsExactly) {
    struct Case {
        float from, to;
    };
    // The last pair lies outside 0 to 1, so the sprite's alpha also has to take the value as
    // given, without clamping.
    const Case cases[] = {{1.0f, 0.35f}, {0.45f, 0.05f}, {0.3f, 0.7f}, {-3.7f, 12.1f}};
    for (const Case& c : cases) {
        GameObject& o = engine().createObject("Fader");
        auto& sprite = o.AddComponent<engine::UiSprite>();
        auto& fade = o.AddComponent<engine::TweenAlpha>();
        fade.from = c.from;
        fade.to = c.to;
        fade.duration = 0.3f;
        // A position tween shares the object and the duration, so the exact end is checked for a
        // vector as well as for a single number.
        auto& slide = o.AddComponent<engine::TweenPosition>();
        slide.from = {c.from, 0, 0};
        slide.to = {c.to, 0, 0};
        slide.duration = 0.3f;
        // Four frames make 0.4 s, past the 0.3 s both tweens need.
        realFrames(4);
        EXPECT_EQ(sprite.color.a, c.to) << c.from << " -> " << c.to;
        EXPECT_EQ(o.transform().localPosition().x, c.to) << c.from << " -> " << c.to;
        // Only the alpha tween is reset, and its start is read without a frame in between.
        fade.ResetToBeginning();
        EXPECT_EQ(sprite.color.a, c.from);
    }
}

TEST_F(ToolkitTest, PingPongAndLoopStylesKeepPlaying) {
    GameObject& o = engine().createObject("Pulse");
    auto& pingPong = o.AddComponent<FadeProbe>();
    pingPong.style = engine::TweenStyle::PingPong;
    GameObject& p = engine().createObject("Spin");
    auto& loop = p.AddComponent<FadeProbe>();
    loop.style = engine::TweenStyle::Loop;
    // Both pass 1 after a second and have 0.4 left over. The ping-pong turns and comes back to 1 -
    // 0.4 = 0.6, while the loop wraps round to 0.4.
    realFrames(14);  // 1.4 s
    EXPECT_NEAR(pingPong.tweenFactor(), 0.6f, 1e-4f);
    EXPECT_EQ(pingPong.direction(), -1);
    EXPECT_NEAR(loop.tweenFactor(), 0.4f, 1e-4f);
    EXPECT_TRUE(pingPong.enabled());
    EXPECT_TRUE(loop.enabled());
}

TEST_F(ToolkitTest, BeginMakesOrReusesTheTweenAndZeroDurationLandsAtOnce) {
    GameObject& o = engine().createObject("Label");
    // The arguments are the object, the duration, the start delay and a function that sets up the
    // tween before it plays.
    auto& first =
        engine::UiTweener::Begin<FadeProbe>(o, 0.5f, 0.0f, [](FadeProbe& t) { t.to = 2.0f; });
    EXPECT_TRUE(first.enabled());
    realFrames(7);
    EXPECT_FLOAT_EQ(first.current, 2.0f);
    EXPECT_FALSE(first.enabled());

    // The second call finds the probe already on the object and restarts it. With a duration of
    // zero there is nothing to wait for, so the end value is applied inside Begin.
    auto& again =
        engine::UiTweener::Begin<FadeProbe>(o, 0.0f, 0.0f, [](FadeProbe& t) { t.to = 5.0f; });
    // The same address and a component count of one: a second tween of the same kind would compete
    // with the first for the same target.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(o.components<FadeProbe>().size(), 1u);
    // No frame has run since Begin. Reading 5 shows that the setup function ran before the end was
    // applied; the other way round it would still be 2.
    EXPECT_FLOAT_EQ(again.current, 5.0f);
    EXPECT_EQ(again.updates.back(), std::make_pair(1.0f, true));
    EXPECT_FALSE(again.enabled());
}

TEST_F(ToolkitTest, StartDelayWaitsBeforeTheTweenMoves) {
    GameObject& o = engine().createObject("Late");
    auto& fade =
        engine::UiTweener::Begin<FadeProbe>(o, 1.0f, 0.5f, [](FadeProbe& t) { t.to = 1.0f; });
    // Five frames use up the delay of 0.5 s, and the next five bring the one-second tween half
    // way. The small tolerance allows for rounding in the summed delay.
    realFrames(5);
    EXPECT_NEAR(fade.tweenFactor(), 0.0f, 1e-5f);
    realFrames(5);
    EXPECT_NEAR(fade.tweenFactor(), 0.5f, 1e-5f);
}

TEST_F(ToolkitTest, PressClickDragAndDragEndReachThePressedWidget) {
    GameObject& wheel = widget("Wheel", {0, 0, 0}, {0.5f, 0.5f, 0}, 0);
    auto& recorder = *wheel.component<MediaRecorder>();
    // The world origin lies in the middle of the 1920 x 1080 screen.
    const Vector2 centre = *engine::uiScreenCenter(wheel);
    EXPECT_FLOAT_EQ(centre.x, 960.0f);
    EXPECT_FLOAT_EQ(centre.y, 540.0f);

    // A press and release on one spot gives three messages, and the release is reported before the
    // click.
    clickAt(centre);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"OnPress true", "OnPress false", "OnClick"}));

    recorder.calls.clear();
    injector().touchDown(0, centre);
    frame();
    injector().touchMove(0, centre + Vector2{30.0f, 0.0f});
    frame();
    // Moving 30 pixels off the centre is 30 / 540 of a world unit, about 0.056.
    EXPECT_NEAR(media().toolkitInput().lastWorldHit.x, 30.0f / 540.0f, 1e-5f);
    // The offset is again counted from the centre, so this frame's movement is only 54 - 30 = 24
    // pixels.
    injector().touchMove(0, centre + Vector2{54.0f, 0.0f});
    frame();
    auto& toolkit = media().toolkitInput();
    EXPECT_FLOAT_EQ(toolkit.lastTouchPosition.x, 1014.0f);
    EXPECT_NEAR(toolkit.lastWorldTouchPosition.x, 0.1f, 1e-5f) << "540 pixels are one unit";
    injector().touchUp(0);
    frame();
    // Once the finger has dragged, lifting it ends the drag in place of a click: OnDragEnd follows
    // the release and OnClick is absent.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnPress true", "OnDrag", "OnDrag",
                                                        "OnPress false", "OnDragEnd"}));
    // Each drag message carries the movement since the last one, not the distance from the press.
    EXPECT_EQ(recorder.drags, (std::vector<Vector2>{{30.0f, 0.0f}, {24.0f, 0.0f}}));
}

// Driving with two thumbs: one holds the gas pedal, the other turns the wheel. Each finger
// presses, drags and releases its own widget, and the receivers of each event see that
// event's finger as the last touch.
TEST_F(ToolkitTest, EachFingerPressesAndDragsItsOwnWidget) {
    // At 540 pixels a unit the pedal is centred at x 1608 and the wheel at x 312, far enough apart
    // that neither finger can hit the other's widget.
    GameObject& gas = widget("Gas", {1.2f, -0.5f, 0}, {0.3f, 0.3f, 0}, 0);
    GameObject& wheel = widget("Wheel", {-1.2f, -0.5f, 0}, {0.6f, 0.6f, 0}, 0);
    auto& gasCalls = gas.component<MediaRecorder>()->calls;
    auto& wheelCalls = wheel.component<MediaRecorder>()->calls;
    const Vector2 gasAt = *engine::uiScreenCenter(gas);
    const Vector2 wheelAt = *engine::uiScreenCenter(wheel);
    auto& toolkit = media().toolkitInput();

    injector().touchDown(1, gasAt);
    frame();
    injector().touchDown(2, wheelAt);
    frame();
    // Without an argument pressed() answers for the finger that went down first; with a finger's
    // id it answers for that finger.
    EXPECT_EQ(toolkit.pressed(), &gas) << "the first finger down";
    EXPECT_EQ(toolkit.pressed(2), &wheel);
    EXPECT_EQ(toolkit.lastTouchPosition, wheelAt);

    injector().touchMove(2, wheelAt + Vector2{40.0f, 10.0f});
    frame();
    // Finger 1 is still down but did not move, so the last touch is that of the finger with the
    // latest event.
    EXPECT_EQ(toolkit.lastTouchPosition, wheelAt + Vector2(40.0f, 10.0f));
    // The pedal's finger did not move, so its release is a click. The wheel's finger has dragged
    // and ends with OnDragEnd, whatever the other finger did meanwhile.
    injector().touchUp(1);
    frame();
    injector().touchUp(2);
    frame();
    EXPECT_EQ(gasCalls, (std::vector<std::string>{"OnPress true", "OnPress false", "OnClick"}));
    EXPECT_EQ(wheelCalls,
              (std::vector<std::string>{"OnPress true", "OnDrag", "OnPress false", "OnDragEnd"}));
    EXPECT_EQ(wheel.component<MediaRecorder>()->drags, (std::vector<Vector2>{{40.0f, 10.0f}}));
    EXPECT_EQ(toolkit.pressed(), nullptr);
}

TEST_F(ToolkitTest, HitsGoToTheDeepestWidgetAndMissesGoNowhere) {
    // Front lies wholly inside Back, so a touch on Front hits both colliders, and the higher depth
    // number, 5 over 1, decides.
    GameObject& back = widget("Back", {0, 0, 0}, {1, 1, 0}, 1);
    GameObject& front = widget("Front", {0.2f, 0, 0}, {0.2f, 0.2f, 0}, 5);
    clickAt(*engine::uiScreenCenter(front));
    // Left of Front, which starts at x 0.1, but still inside Back, which reaches to -0.5.
    clickAt(engine::toolkitWorldToScreen({-0.4f, 0.0f}, 1920, 1080));
    // Near the screen's corner and outside both colliders, so it may add nothing to either list.
    clickAt({5.0f, 5.0f});
    // Three messages each are exactly one click: press, release, click. More on Back would mean
    // that Front's touch had also reached the widget beneath it.
    EXPECT_EQ(front.component<MediaRecorder>()->calls.size(), 3u);
    EXPECT_EQ(back.component<MediaRecorder>()->calls.size(), 3u);
    EXPECT_EQ(media().toolkitInput().pressed(), nullptr);
}

// What cannot be seen cannot be pressed: a faded-out widget lets the touch through to the
// collider below it; a collider without a widget (an invisible touch area) always takes it.
TEST_F(ToolkitTest, FadedOutWidgetsLetTheTouchThroughToTheColliderBelow) {
    // The three alphas multiply. Two of 0.05 give 0.0025 and the widget still takes the touch; two
    // of 0.03 give 0.0009 and it does not, although either alone would be enough. The limit lies
    // between 0.001, which lets the touch through, and 0.002.
    struct Case {
        float own;
        float panel;
        float parentWidget;
        bool frontTakesIt;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, true},   {0.0f, 1.0f, 1.0f, false},   {1.0f, 0.0f, 1.0f, false},
        {1.0f, 1.0f, 0.0f, false},  {0.001f, 1.0f, 1.0f, false}, {0.002f, 1.0f, 1.0f, true},
        {0.05f, 0.05f, 1.0f, true}, {0.03f, 0.03f, 1.0f, false},
    };
    for (const Case& c : cases) {
        // Below: a drag area with a collider and no widget.
        GameObject& area = engine().createObject("Area");
        area.AddComponent<engine::UiWidgetCollider>().size = {2, 2, 0};
        area.AddComponent<MediaRecorder>();
        // One object carries both the panel and a sprite, so the front widget gets its panel alpha
        // and its parent widget's alpha from the same parent.
        GameObject& panel = engine().createObject("Panel");
        panel.AddComponent<engine::UiPanel>().alpha = c.panel;
        panel.AddComponent<engine::UiSprite>().setAlpha(c.parentWidget);
        GameObject& front = widget("Front", {0, 0, 0}, {0.5f, 0.5f, 0}, 3);
        front.transform().setParent(&panel.transform(), true);
        front.component<engine::UiSprite>()->setAlpha(c.own);

        clickAt(*engine::uiScreenCenter(front));
        EXPECT_EQ(front.component<MediaRecorder>()->calls.empty(), !c.frontTakesIt)
            << c.own << " " << c.panel << " " << c.parentWidget;
        EXPECT_EQ(area.component<MediaRecorder>()->calls.empty(), c.frontTakesIt)
            << c.own << " " << c.panel << " " << c.parentWidget;
        // Both objects go, and a frame runs, before the next case. A visible front widget left
        // behind would take that case's touch.
        engine().destroy(area);
        engine().destroy(panel);
        frame();
    }
}

TEST_F(ToolkitTest, DisabledButtonIsGreyAndTakesNoClick) {
    GameObject& o = widget("Buy", {0, 0, 0}, {0.5f, 0.5f, 0}, 0);
    auto& button = o.AddComponent<engine::UiButton>();
    button.defaultColor = Color(1.0f, 0.8f, 0.0f, 1.0f);
    int clicks = 0;
    button.onClick.addListener([&](const engine::MethodArg&) { ++clicks; });
    const Vector2 centre = *engine::uiScreenCenter(o);
    clickAt(centre);
    // Greys the sprite at once, without a frame, and blocks the click that follows.
    button.setIsEnabled(false);
    EXPECT_EQ(o.component<engine::UiSprite>()->color, button.disabledColor);
    clickAt(centre);
    button.setEnabled(true);
    button.setIsEnabled(true);
    EXPECT_EQ(o.component<engine::UiSprite>()->color, button.defaultColor);
    // Switching off the component blocks clicks too, without going through setIsEnabled. Of the
    // three clicks sent, only the first is counted.
    button.setEnabled(false);
    clickAt(centre);
    EXPECT_EQ(clicks, 1);

    // The settings screen marks the chosen option by its default colour.
    const Color chosen(0.1f, 0.9f, 0.1f, 1.0f);
    // The sprite takes the new default colour straight away, even though the component is still
    // switched off here.
    button.setDefaultColor(chosen);
    EXPECT_EQ(o.component<engine::UiSprite>()->color, chosen);
    button.setIsEnabled(false);
    button.setDefaultColor(Color(1, 1, 1, 1));
    EXPECT_EQ(o.component<engine::UiSprite>()->color, button.disabledColor)
        << "a disabled button stays grey";
}

TEST_F(ToolkitTest, SliderClampsToZeroOneAndNotifiesOnChange) {
    GameObject& o = engine().createObject("Progress");
    auto& slider = o.AddComponent<engine::UiSlider>();
    std::vector<float> seen;
    slider.onChange.addListener(
        [&](const engine::MethodArg& v) { seen.push_back(std::get<float>(v)); });
    slider.setValue(0.5f);
    slider.setValue(-0.5f);
    // Clamps to 0, where the slider already stands, so there is no change and no event. Four calls
    // to setValue therefore leave three entries.
    slider.setValue(-1.0f);
    slider.setValue(3.0f);
    // Changes the value without an event, for code that shows a value and does not want to hear
    // its own change.
    slider.setValueWithoutNotify(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
}

// A full bar drained by frame time / 4 each frame: half after 2 s, empty at 4 s, and it stays
// empty however long the draining goes on.
TEST_F(ToolkitTest, ProgressBarDrainedOverFourSecondsStopsAtZero) {
    GameObject& o = engine().createObject("Timer");
    auto& bar = o.AddComponent<engine::UiSlider>();
    ASSERT_FLOAT_EQ(bar.value(), 1.0f);
    const float drainTime = 4.0f;
    const auto drainFor = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // An eighth of a second is exact in binary. Each frame drains 0.125 / 4 = 0.03125, so
            // 16 frames take away one half.
            frame(0.125f);
            bar.setValue(bar.value() - engine().time().frameTime() / drainTime);
        }
    };
    drainFor(16);
    EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);
    drainFor(16);
    EXPECT_NEAR(bar.value(), 0.0f, 1e-5f);
    // Forty more frames keep subtracting from an empty bar; the clamp in setValue holds it at 0.
    drainFor(40);
    EXPECT_FLOAT_EQ(bar.value(), 0.0f);
}

// A finger the system cancels lifts the press but is no click, and a finger that lands beside
// every collider presses nothing.
TEST_F(ToolkitTest, CancelledTouchReleasesWithoutAClick) {
    GameObject& gas = widget("Gas", {0, 0, 0}, {0.5f, 0.5f, 0}, 0);
    auto& recorder = *gas.component<MediaRecorder>();
    injector().touchDown(0, *engine::uiScreenCenter(gas));
    frame();
    injector().touchCancel(0);
    frame();
    // An ordinary lift on the same spot would have added OnClick as a third entry.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnPress true", "OnPress false"}));
    EXPECT_EQ(media().toolkitInput().pressed(), nullptr);
}

TEST_F(ToolkitTest, EachTweenKindDrivesItsTarget) {
    GameObject& o = engine().createObject("Target");
    // Starts away from the tween's path, so that z going from 1 to 0 shows the tween writes the
    // whole position and does not add to the old one.
    o.transform().setLocalPosition({1, 1, 1});
    auto& position = o.AddComponent<engine::TweenPosition>();
    position.from = {0, 0, 0};
    position.to = {2, 4, 0};
    // Sample applies a factor directly, with no frame and no duration. No frame runs in this test,
    // so the tweens that share an object do not move on their own.
    position.Sample(0.5f, false);
    EXPECT_EQ(o.transform().localPosition(), Vector3(1, 2, 0));

    auto& scale = o.AddComponent<engine::TweenScale>();
    scale.from = {1, 1, 1};
    scale.to = {3, 1, 1};
    scale.Sample(0.5f, false);
    EXPECT_EQ(o.transform().localScale(), Vector3(2, 1, 1));

    auto& rotation = o.AddComponent<engine::TweenRotation>();
    rotation.from = {0, 0, 0};
    rotation.to = {0, 0, 90};
    // The ends are Euler angles in degrees, so half way to 90 is 45.
    rotation.Sample(0.5f, false);
    EXPECT_NEAR(o.transform().localEulerAngles().z, 45.0f, 1e-3f);

    GameObject& label = engine().createObject("Label");
    auto& text = label.AddComponent<engine::UiLabel>();
    auto& colour = label.AddComponent<engine::TweenColor>();
    colour.from = Color(0, 0, 0, 1);
    colour.to = Color(1, 0.5f, 0, 1);
    colour.Sample(0.5f, false);
    EXPECT_EQ(text.color, Color(0.5f, 0.25f, 0, 1));

    // On a renderer the tweens change its own material copy, never the shared asset.
    GameObject& car = engine().createObject("Car");
    // The test keeps its own pointer to the material, to compare it with the renderer's
    // afterwards.
    auto shared = std::make_shared<engine::Material>();
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.setSharedMaterial(shared);
    auto& fade = car.AddComponent<engine::TweenAlpha>();
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.Sample(0.25f, false);
    // After the tween the renderer's sharedMaterial() returns its private copy at 1 - 0.25 = 0.75,
    // while the original keeps alpha 1 for any other object that uses it.
    EXPECT_FLOAT_EQ(renderer.sharedMaterial()->color().a, 0.75f);
    EXPECT_NE(renderer.sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(shared->color().a, 1.0f);
}

// The alpha tween finds its target on the object: a toolkit widget, a toolkit panel, a canvas
// graphic or a canvas group, and changes only the alpha.
TEST_F(ToolkitTest, AlphaTweenFadesWhicheverFadableTheObjectCarries) {
    const Color tint(0.2f, 0.4f, 0.6f, 1.0f);
    // Each case brings its own way to add and to read its target, because alpha is a method on the
    // label and the text but a field on the panel and the group.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        std::function<float(GameObject&)> alpha;
    };
    const Case cases[] = {
        {"label", [&](GameObject& o) { o.AddComponent<engine::UiLabel>().color = tint; },
         [](GameObject& o) { return o.component<engine::UiLabel>()->alpha(); }},
        {"panel", [](GameObject& o) { o.AddComponent<engine::UiPanel>(); },
         [](GameObject& o) { return o.component<engine::UiPanel>()->alpha; }},
        {"text", [&](GameObject& o) { o.AddComponent<engine::Text>().color = tint; },
         [](GameObject& o) { return o.component<engine::Text>()->alpha(); }},
        {"group", [](GameObject& o) { o.AddComponent<engine::CanvasGroup>(); },
         [](GameObject& o) { return o.component<engine::CanvasGroup>()->alpha; }},
    };
    for (const Case& c : cases) {
        GameObject& o = engine().createObject(c.name);
        // The target is on the object before the tween is added and sampled.
        c.add(o);
        auto& fade = o.AddComponent<engine::TweenAlpha>();
        fade.from = 1.0f;
        fade.to = 0.0f;
        fade.Sample(0.25f, false);
        EXPECT_FLOAT_EQ(c.alpha(o), 0.75f) << c.name;
        EXPECT_FLOAT_EQ(fade.value(), 0.75f) << c.name;
    }
    // The objects are found again by their case names; red, green and blue must still be those of
    // the tint.
    EXPECT_EQ(engine().findPath("label")->component<engine::UiLabel>()->color,
              Color(0.2f, 0.4f, 0.6f, 0.75f));
    EXPECT_EQ(engine().findPath("text")->component<engine::Text>()->color,
              Color(0.2f, 0.4f, 0.6f, 0.75f));
}

TEST_F(ToolkitTest, ColliderBoundsAndClosestPointFollowTheTransform) {
    GameObject& o = engine().createObject("Strip");
    o.transform().setPosition({1, 2, 0});
    o.transform().setLocalScale({2, 2, 1});
    // The size is in local units: scaled by 2, 1 x 0.5 becomes 2 x 1 around (1, 2), so the box
    // runs from 0 to 2 in x and from 1.5 to 2.5 in y.
    auto& collider = o.AddComponent<engine::UiWidgetCollider>();
    collider.size = {1, 0.5f, 0};
    const auto b = collider.bounds();
    EXPECT_EQ(b.min(), Vector3(0, 1.5f, 0));
    EXPECT_EQ(b.size(), Vector3(2, 1, 0));
    // Each axis is clamped by itself: x 5 goes to the edge at 2, y 2 is already inside, and z 3
    // drops to 0 because the box is flat.
    EXPECT_EQ(collider.closestPoint({5, 2, 3}), Vector3(2, 2, 0));
}

// A carousel slides sideways so the chosen card stands where the view stood at its first
// centring; its height stays, and a child of another object is only recorded.
TEST_F(ToolkitTest, CentringSlidesTheViewUnderTheChosenChild) {
    GameObject& view = engine().createObject("Carousel");
    view.transform().setPosition({0.5f, 0.2f, 0});
    // The scale doubles the cards' spacing, so card 2 stands 2 x 2.7 = 5.4 to the right of the
    // view and the view has to slide to x -4.9 to bring it to 0.5.
    view.transform().setLocalScale({2, 2, 1});
    auto& centre = view.AddComponent<engine::UiCenterOnChild>();
    GameObject* cards[3];
    for (int i = 0; i < 3; ++i) {
        cards[i] = &engine().createObject("Card");
        cards[i]->transform().setParent(&view.transform(), false);
        cards[i]->transform().setLocalPosition({1.35f * static_cast<float>(i), 0.3f, 0});
    }
    // Jumps both ways and ends on the card it began with. The place to centre on must stay the
    // first 0.5 and not follow the view, or the error would grow with each call.
    for (const int i : {2, 0, 1, 2}) {
        centre.centerOn(cards[i]);
        EXPECT_EQ(centre.centeredObject(), cards[i]);
        EXPECT_NEAR(cards[i]->transform().position().x, 0.5f, 1e-5f) << i;
        EXPECT_NEAR(view.transform().position().y, 0.2f, 1e-5f) << i;
    }
    GameObject& stranger = engine().createObject("Stranger");
    stranger.transform().setPosition({3, 0, 0});
    centre.centerOn(&stranger);
    EXPECT_EQ(centre.centeredObject(), &stranger);
    // Card 2 is still centred, so the view did not move for an object that is not its child.
    EXPECT_NEAR(cards[2]->transform().position().x, 0.5f, 1e-5f);
    centre.centerOn(nullptr);
    EXPECT_EQ(centre.centeredObject(), nullptr);
}

}  // namespace
}  // namespace mediatest
