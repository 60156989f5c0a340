// The shared small components, run in an engine; where one runs in real time it is also run
// with the game paused (time scale 0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "state/behaviours/anim_event.h"
#include "state/behaviours/back_button.h"
#include "state/behaviours/bg_randomizer.h"
#include "state/behaviours/component_extensions.h"
#include "state/behaviours/device_checker.h"
#include "state/behaviours/disable_object_button.h"
#include "state/behaviours/enable_object_button.h"
#include "state/behaviours/rotate_game_object.h"
#include "state/behaviours/slider_decrease_value_over_time.h"
#include "state/behaviours/timed_destroyer.h"
#include "state/behaviours/tween_alpha_ui.h"
#include "state/car/stock_car_properties.h"
#include "state/the_manager.h"
#include "state_engine.h"

namespace {

using state_test::StateEngine;

// gtest builds a new fixture for each test, so engine objects, log and time scale do not carry
// over. Static members such as BackButton::BackButtonsActive do.
struct Behaviours : ::testing::Test {
    StateEngine game{state_test::StateTestContent()};
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an engine that
    // did not start.
    void SetUp() override { ASSERT_TRUE(game->start()); }
    engine::GameObject& make(std::string name) { return game->createObject(std::move(name)); }
};

// The angle in degrees between two vectors, which must have length 1 because the dot product is
// taken as the cosine directly. At right angles the dot product is 0 and the result 90.
float AngleBetween(const engine::Vector3& a, const engine::Vector3& b) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // Rounding can push the dot product of two equal directions slightly above 1, where acos gives
    // NaN; the clamp keeps it in range.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot))) * 180.0f / 3.14159265f;
}

TEST_F(Behaviours, RotateGameObjectFollowsItsClockAndAxes) {
    struct Case {
        bool local;
        bool unscaled;
        float timeScale;
        float degrees;  // turned about y in one second
    };
    // At 90 degrees a second, half speed turns 45 on scaled time and still 90 on unscaled time.
    // Paused, only the unscaled spinners move.
    const Case cases[] = {{true, false, 1, 90},   {true, false, 0, 0},    {true, true, 0, 90},
                          {false, false, 0, 0},   {false, true, 0, 90},   {false, false, 1, 90},
                          {true, true, 0.5f, 90}, {true, false, 0.5f, 45}};
    for (const Case& c : cases) {
        engine::GameObject& object = make("Spinner");
        auto& spin = object.AddComponent<RotateGameObject>();
        spin.rot_speed_y = 90;
        spin.local = c.local;
        spin.useUnscaledTime = c.unscaled;
        game->time().setTimeScale(c.timeScale);
        // The first frame is left out of the measurement, so that the second measured afterwards
        // is a full one.
        game.frames(1);
        const engine::Vector3 before = object.transform().forward();
        game.seconds(1.0f);
        EXPECT_NEAR(AngleBetween(before, object.transform().forward()), c.degrees, 0.5f)
            << c.local << c.unscaled << c.timeScale;
        game->destroy(object);
    }
    // The last case leaves the scale at 0.5, which would halve the turn expected below.
    game->time().setTimeScale(1);

    // Tilted onto its side, its own y is the world's x: the two modes turn different ways.
    for (const bool local : {true, false}) {
        engine::GameObject& object = make("Tilted");
        object.transform().rotate(engine::Vector3{0, 0, 90}, engine::Space::World);
        auto& spin = object.AddComponent<RotateGameObject>();
        spin.rot_speed_y = 90;
        spin.local = local;
        game.frames(1);
        const engine::Vector3 up = object.transform().up();
        game.seconds(1.0f);
        // About its own up the up stays put; about the world's up it swings round.
        EXPECT_NEAR(AngleBetween(up, object.transform().up()), local ? 0.0f : 90.0f, 0.5f) << local;
        game->destroy(object);
    }
}

TEST_F(Behaviours, BGRandomizerCyclesInRealTimeWithTwoBackgroundsAlternating) {
    game->time().setTimeScale(0);
    engine::GameObject& object = make("Background");
    auto& image = object.AddComponent<engine::Image>();
    auto a = std::make_shared<engine::Sprite>();
    auto b = std::make_shared<engine::Sprite>();
    // Kept inactive while the fields are set: the slideshow picks its first background as soon as
    // it is enabled and needs the list and image by then.
    object.SetActive(false);
    auto& slides = object.AddComponent<BGRandomizer>();
    slides.backgrounds = {a, b};
    slides.bgImage = engine::handleOf(image);
    object.SetActive(true);

    // A cycle: hold 3 s, fade out 0.6 s, dark 0.6 s, switch, fade in 0.6 s: 4.8 s.
    std::vector<engine::Sprite*> shown = {image.sprite.get()};
    EXPECT_EQ(image.alpha(), 0.0f);
    game.seconds(2.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    // The first fade-in falls within the first 3 s hold, so the image is dark from 3.6 to 4.2 s
    // and full again at 4.8 s. The samples fall at 3.8 and 5.0 s. The three waits add up to 4.8 s,
    // one whole cycle, so later passes sample the same phases.
    for (int cycle = 0; cycle < 4; ++cycle) {
        game.seconds(1.8f);  // dark part of the cycle
        EXPECT_FLOAT_EQ(image.alpha(), 0.0f) << cycle;
        EXPECT_EQ(image.sprite.get(), shown.back()) << cycle;
        game.seconds(1.2f);  // switched and faded in
        EXPECT_FLOAT_EQ(image.alpha(), 1.0f) << cycle;
        shown.push_back(image.sprite.get());
        game.seconds(1.8f);
    }
    // With two backgrounds, differing from the one before means strict alternation across the five
    // recorded sprites.
    for (std::size_t k = 1; k < shown.size(); ++k) {
        EXPECT_NE(shown[k], shown[k - 1]) << k;
    }

    // Disabling stops the slideshow where it is.
    slides.setEnabled(false);
    engine::Sprite* last = image.sprite.get();
    const float alpha = image.alpha();
    // More than two full cycles, so a slideshow still running would have changed the sprite.
    game.seconds(10.0f);
    EXPECT_EQ(image.sprite.get(), last);
    EXPECT_EQ(image.alpha(), alpha);

    // Enabling again starts over: the other background at once, faded in from 0, a full hold.
    slides.setEnabled(true);
    // Checked before a frame runs: enabling itself switches the sprite and sets the alpha to 0.
    EXPECT_NE(image.sprite.get(), last);
    EXPECT_EQ(image.alpha(), 0.0f);
    game.seconds(0.7f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    game.seconds(2.2f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f) << "still holding 2.9 s after the restart";
    // 3.9 s after the restart, past the hold and the 0.6 s fade-out, and so in the dark part.
    game.seconds(1.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 0.0f);
}

TEST_F(Behaviours, BGRandomizerWithOneBackgroundStillFades) {
    engine::GameObject& object = make("Background");
    auto& image = object.AddComponent<engine::Image>();
    auto only = std::make_shared<engine::Sprite>();
    object.SetActive(false);
    auto& slides = object.AddComponent<BGRandomizer>();
    slides.backgrounds = {only};
    slides.bgImage = engine::handleOf(image);
    object.SetActive(true);
    // The same phases as with two backgrounds: full at 2.0 s, dark at 3.8 s, full again at 5.0 s.
    // The fades must run although NextIndex can only return 0.
    game.seconds(2.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    game.seconds(1.8f);
    EXPECT_FLOAT_EQ(image.alpha(), 0.0f);
    game.seconds(1.2f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    EXPECT_EQ(image.sprite, only);
    EXPECT_EQ(slides.NextIndex(), 0);
}

TEST_F(Behaviours, BackButtonClicksOnPWhileBackButtonsAreActive) {
    engine::GameObject& object = make("Back");
    auto& button = object.AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.addListener([&](const engine::MethodArg&) { ++clicks; });
    auto& back = object.AddComponent<BackButton>();
    auto& input = engine::mediaOf(*game).injector();
    struct Step {
        const char* key;
        bool active;
        int clicks;
    };
    // The click counts are running totals. Escape adds nothing, nor does p while the buttons are
    // inactive, so the last p brings the second click.
    const Step steps[] = {{"p", true, 1}, {"escape", true, 1}, {"p", false, 1}, {"p", true, 2}};
    for (const Step& s : steps) {
        // Set on every step, so the value the static switch had before this test does not matter.
        back.ChangeBackButtonsStatus(s.active);
        input.tapKey(s.key);
        game.frames(2);
        EXPECT_EQ(clicks, s.clicks) << s.key << s.active;
    }
    // The switch is shared by every back button.
    back.ChangeBackButtonsStatus(false);
    EXPECT_FALSE(BackButton::BackButtonsActive);
}

TEST_F(Behaviours, DeviceCheckerMovesTheElementsForItsDevice) {
    struct Case {
        const char* model;
        float x0, x1;
        const char* log;
    };
    // The places are listed in pairs: the first two (10, 20) are for an iPad, the next two (30,
    // 40) for an iPhone. On another device the elements keep their own -1 and -2.
    const Case cases[] = {{"iPhone14,2", 30, 40, "This is an iPhone."},
                          {"iPad13,1", 10, 20, "This is an iPad."},
                          {"Generic Android Phone", -1, -2, "This is not an iPhone or iPad."}};
    for (const Case& c : cases) {
        game->device().deviceModel = c.model;
        engine::GameObject& root = make("Checker");
        // Inactive until both lists are filled, because the checker places its elements when it
        // starts.
        root.SetActive(false);
        auto& checker = root.AddComponent<DeviceChecker>();
        std::vector<engine::GameObject*> elements;
        for (const float x : {-1.0f, -2.0f}) {
            engine::GameObject& e = make("Element");
            e.transform().setPosition({x, 5, 6});
            checker.uiElement.push_back(engine::handleOf(e.transform()));
            elements.push_back(&e);
        }
        for (const float x : {10.0f, 20.0f, 30.0f, 40.0f}) {
            engine::GameObject& p = make("Place");
            // y and z differ from the elements' 5 and 6, so copying the whole position instead of
            // x alone would be noticed.
            p.transform().setPosition({x, 100, 100});
            checker.currentPosX.push_back(engine::handleOf(p.transform()));
        }
        root.SetActive(true);
        game.frames(1);
        EXPECT_EQ(elements[0]->transform().position().x, c.x0) << c.model;
        EXPECT_EQ(elements[1]->transform().position().x, c.x1) << c.model;
        EXPECT_EQ(elements[0]->transform().position().y, 5) << c.model;
        EXPECT_EQ(elements[1]->transform().position().z, 6) << c.model;
        EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, c.log)) << c.model;
        // The static instance points to the newest checker, although those of earlier passes still
        // exist.
        EXPECT_EQ(DeviceChecker::instance.get(), &checker);
    }

    // The vertical twin takes the target's y and keeps x and z.
    engine::GameObject& element = make("Element");
    element.transform().setPosition({1, 2, 3});
    engine::GameObject& place = make("Place");
    place.transform().setPosition({50, 60, 70});
    auto& twin = make("Twin").AddComponent<DeviceChecker>();
    twin.uiElement.push_back(engine::handleOf(element.transform()));
    // Called directly, before a frame has run. The first argument is an index into uiElement, the
    // second the place whose y is taken.
    twin.ChangeYPosition(0, engine::handleOf(place.transform()));
    EXPECT_EQ(element.transform().position().x, 1.0f);
    EXPECT_EQ(element.transform().position().y, 60.0f);
    EXPECT_EQ(element.transform().position().z, 3.0f);

    // A missing element is reported, not followed.
    game->device().deviceModel = "iPad";
    engine::GameObject& root = make("Checker");
    root.AddComponent<DeviceChecker>();
    game.frames(1);
    EXPECT_TRUE(game->log().contains(engine::LogLevel::Error, "UI element reference is not set!"));
}

TEST_F(Behaviours, TimedDestroyersAndTheSliderRunOnGameTime) {
    engine::GameObject& once = make("Once");
    // The time is left at its default of zero.
    once.AddComponent<TimedDestroyer>();
    engine::GameObject& doomed = make("Doomed");
    // Inactive while its time is set, so that the countdown begins with the 2 s and not with the
    // default.
    doomed.SetActive(false);
    doomed.AddComponent<TimedDestroyerMultiple>().time = 2;
    engine::GameObject& bar = make("Bar");
    auto& slider = bar.AddComponent<engine::UiSlider>();
    slider.setValue(1);
    auto& drain = bar.AddComponent<SliderDecreaseValueOverTime>();
    drain.slider = engine::handleOf(slider);
    drain.time = 2;
    const auto onceHandle = engine::handleOf(once);
    const auto doomedHandle = engine::handleOf(doomed);
    doomed.SetActive(true);

    // Real time alone must not advance the countdown or the slider: after 5 s both are where they
    // began.
    game->time().setTimeScale(0);
    game.seconds(5.0f);
    EXPECT_FALSE(onceHandle) << "a zero time goes at the end of its first frame";
    EXPECT_TRUE(doomedHandle);
    EXPECT_EQ(slider.value(), 1.0f);

    game->time().setTimeScale(1);
    game.seconds(1.0f);
    // A value of 1 drained over 2 s has lost half after 1 s.
    EXPECT_NEAR(slider.value(), 0.5f, 0.01f);
    EXPECT_TRUE(doomedHandle);
    // 2.1 s of game time in total. The object is gone, and the slider has stopped at exactly 0
    // instead of going below it.
    game.seconds(1.1f);
    EXPECT_FALSE(doomedHandle);
    EXPECT_EQ(slider.value(), 0.0f);
}

TEST_F(Behaviours, AnimEventAndDisableObjectButtonDeactivate) {
    engine::GameObject& fade = make("Fade");
    // CloseFade takes no target: it deactivates the object that the component sits on.
    fade.AddComponent<AnimEvent>().CloseFade();
    EXPECT_FALSE(fade.activeSelf());

    engine::GameObject& panel = make("Panel");
    auto& button = make("Close").AddComponent<DisableObjectButton>();
    // A click with an empty handle must return after logging. The same button then works once its
    // target is set.
    button.OnClick();  // nothing set: logged
    EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error, "no object to disable"));
    button.objectToDisable = engine::handleOf(panel);
    button.OnClick();
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(Behaviours, EnableObjectButtonShowsAHiddenObject) {
    engine::GameObject& panel = make("Panel");
    panel.SetActive(false);
    // The button sits on an object of its own, which stays active while the panel is hidden.
    auto& button = make("Open").AddComponent<EnableObjectButton>();
    button.OnClick();  // nothing set: logged
    EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error, "no object to enable"));
    button.objectToEnable = engine::handleOf(panel);
    button.OnClick();
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(Behaviours, TryGetComponentInParentLooksUpTheHierarchy) {
    engine::GameObject& car = make("Car");
    car.AddComponent<StockCarProperties>();
    engine::GameObject& body = make("Body");
    body.transform().setParent(&car.transform());
    engine::GameObject& wheel = make("Wheel");
    wheel.transform().setParent(&body.transform());
    engine::GameObject& other = make("Other");

    engine::Handle<StockCarProperties> found;
    // The component is two levels up, from wheel to body to car, so looking at the direct parent
    // alone would miss it.
    EXPECT_TRUE(ComponentExtensions::TryGetComponentInParent(wheel, found));
    EXPECT_EQ(found.get(), car.component<StockCarProperties>().get());
    // The search begins with the object itself, so the car finds its own component.
    EXPECT_TRUE(ComponentExtensions::TryGetComponentInParent(car, found));
    EXPECT_FALSE(ComponentExtensions::TryGetComponentInParent(other, found));
    // The handle still held the car's component from the call before; a failed search has to clear
    // it, or a caller could use a stale result.
    EXPECT_FALSE(found);
}

TEST_F(Behaviours, TweenAlphaUIDrivesItsImageAndReplaysWhenEnabled) {
    engine::GameObject& object = make("Panel");
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto& tween = object.AddComponent<TweenAlphaUI>();
    tween.from = 0;
    tween.to = 0.8f;
    // The alpha is from + (to - from) * factor with the factor held between 0 and 1: 0.5 gives
    // 0.4, 1.5 stays at 0.8 and -1 stays at 0.
    const std::pair<float, float> samples[] = {
        {0, 0}, {0.5f, 0.4f}, {1, 0.8f}, {1.5f, 0.8f}, {-1, 0}};
    for (const auto& [factor, alpha] : samples) {
        tween.Sample(factor, false);
        EXPECT_FLOAT_EQ(image.color.a, alpha) << factor;
        EXPECT_FLOAT_EQ(image.color.r, 0.2f);
        EXPECT_FLOAT_EQ(tween.value(), alpha);
    }
    tween.SetStartToCurrentValue();
    EXPECT_FLOAT_EQ(tween.from, 0.0f);

    // Through the menu's replay: enabled again and back at its start value.
    tween.Sample(1, true);
    tween.setEnabled(false);
    // No frame runs before the checks: the replay itself enables the tween, resets its factor and
    // applies the start alpha.
    TheManager::AlphaTweener(object);
    EXPECT_TRUE(tween.enabled());
    EXPECT_EQ(tween.tweenFactor(), 0.0f);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);

    // With no target at all it reads 1.
    auto& bare = make("Bare").AddComponent<TweenAlphaUI>();
    EXPECT_EQ(bare.value(), 1.0f);
}

// Without an image of its own the tween fades its renderer's own material, and without that an
// image among its children; the colour channels stay as they are.
TEST_F(Behaviours, TweenAlphaUIFindsARendererMaterialThenAChildImage) {
    engine::GameObject& shaded = make("Shaded");
    auto& renderer = shaded.AddComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>();
    shared->setColor({0.3f, 0.5f, 0.7f, 1.0f});
    renderer.setSharedMaterial(shared);
    auto& onMaterial = shaded.AddComponent<TweenAlphaUI>();
    onMaterial.from = 1;
    onMaterial.to = 0;
    // A quarter of the way from 1 to 0 is 0.75.
    onMaterial.Sample(0.25f, false);
    // material() gives the renderer's own material and not the shared one, which other renderers
    // may be using; the fade must show up only here.
    EXPECT_FLOAT_EQ(renderer.material()->color().a, 0.75f);
    EXPECT_FLOAT_EQ(renderer.material()->color().g, 0.5f);
    EXPECT_FLOAT_EQ(shared->color().a, 1.0f) << "the shared material is left alone";
    EXPECT_FLOAT_EQ(onMaterial.value(), 0.75f);

    engine::GameObject& parent = make("Parent");
    engine::GameObject& child = make("Child");
    child.transform().setParent(&parent.transform());
    auto& childImage = child.AddComponent<engine::Image>();
    auto& onChild = parent.AddComponent<TweenAlphaUI>();
    onChild.from = 0.2f;
    onChild.to = 0.6f;
    // 0.2 + 0.4 * 0.5 gives 0.4. The parent has neither image nor renderer, so the child's image
    // takes the value.
    onChild.Sample(0.5f, false);
    EXPECT_FLOAT_EQ(childImage.alpha(), 0.4f);
    // Copies the alpha now showing, 0.4, over the 0.6 set as the end value.
    onChild.SetEndToCurrentValue();
    EXPECT_FLOAT_EQ(onChild.to, 0.4f);
}

TEST_F(Behaviours, TweenAlphaUIBeginStartsTheToolkitAlphaTween) {
    engine::GameObject& now = make("Now");
    auto& nowLabel = now.AddComponent<engine::UiLabel>();
    // With a duration of zero the end alpha of 0.25 is applied inside the call, and the tween
    // comes back already disabled.
    engine::TweenAlpha& jump = TweenAlphaUI::Begin(now, 0, 0.25f, 0);
    EXPECT_FLOAT_EQ(nowLabel.alpha(), 0.25f);
    EXPECT_FALSE(jump.enabled());
    EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, "false"));

    engine::GameObject& later = make("Later");
    auto& laterLabel = later.AddComponent<engine::UiLabel>();
    // One second to alpha 0 after a delay of 0.5 s, so it ends at 1.5 s. The checks fall at 0.4 s,
    // before it moves, and at 1.7 s, after its end.
    engine::TweenAlpha& fade = TweenAlphaUI::Begin(later, 1, 0, 0.5f);
    EXPECT_EQ(fade.from, 1.0f);
    EXPECT_EQ(fade.to, 0.0f);
    EXPECT_TRUE(fade.enabled());
    game.seconds(0.4f);
    EXPECT_FLOAT_EQ(laterLabel.alpha(), 1.0f) << "still in its delay";
    game.seconds(1.3f);
    EXPECT_FLOAT_EQ(laterLabel.alpha(), 0.0f);
}

TEST_F(Behaviours, TweenReplaysRestartTheirTweenFromItsStart) {
    engine::GameObject& element = make("Element");
    auto& move = element.AddComponent<engine::TweenPosition>();
    move.from = {0, 0, 0};
    move.to = {10, 0, 0};
    move.duration = 1;
    game.seconds(1.5f);
    EXPECT_FALSE(move.enabled()) << "a once tween disables itself at its end";
    EXPECT_EQ(element.transform().localPosition().x, 10.0f);
    // The replay enables the finished tween and moves the element back to its start at once,
    // without waiting for a frame.
    TheManager::PositionTweener(element);
    EXPECT_TRUE(move.enabled());
    EXPECT_EQ(element.transform().localPosition().x, 0.0f);
    game->time().setTimeScale(0);  // menus replay while paused
    game.seconds(0.5f);
    // Half of the 1 s duration in real time gives about half of the 10 units; scaled time would
    // leave it at 0.
    EXPECT_NEAR(element.transform().localPosition().x, 5.0f, 0.3f);

    // An element without the tween is reported and left alone.
    engine::GameObject& plain = make("Plain");
    TheManager::ScaleTweener(plain);
    TheManager::RotationTweener(plain);
    TheManager::ColorTweener(plain);
    // One error from each of the three replays above. The count covers the whole test, so nothing
    // before them may have logged an error either.
    EXPECT_EQ(game->log().count(engine::LogLevel::Error), 3u);
    TheManager::AlphaTweener(plain);  // takes whichever it finds, none is fine
    EXPECT_EQ(game->log().count(engine::LogLevel::Error), 3u);
}

TEST_F(Behaviours, IncreaseBlurRampsInRealTime) {
    engine::GameObject& camera = make("Camera");
    auto& blur = camera.AddComponent<engine::BlurEffect>();
    // Off and at size 9, so that both the enabling and the reset to 0 can be seen.
    blur.setEnabled(false);
    blur.blurSize = 9;
    // AnimEvent serves only as a component to run the routine on; its own behaviour plays no part.
    auto& host = make("Host").AddComponent<AnimEvent>();
    game->time().setTimeScale(0);
    game.frames(1);
    // The routine runs up to its first wait inside StartRoutine, so the size is 0 and the effect
    // enabled before the next frame.
    host.StartRoutine(TheManager::IncreaseBlur(4, 2, engine::handleOf(blur)));
    EXPECT_EQ(blur.blurSize, 0.0f);
    EXPECT_TRUE(blur.enabled());
    // Halfway through the 2 s ramp the size is 4 * 1 / 2 = 2. At 2.1 s it must be exactly 4, with
    // no overshoot.
    game.seconds(1.0f);
    EXPECT_NEAR(blur.blurSize, 2.0f, 0.1f);
    game.seconds(1.1f);
    EXPECT_EQ(blur.blurSize, 4.0f);
    blur.blurSize = 1;  // the routine has ended: nothing moves it any more
    game.frames(10);
    EXPECT_EQ(blur.blurSize, 1.0f);

    // No time to ramp over: the full blur on the first frame after the start, never NaN.
    const std::pair<float, float> instant[] = {{4, 0}, {0, 0}, {3, -1}};
    for (const auto& [size, seconds] : instant) {
        host.StartRoutine(TheManager::IncreaseBlur(size, seconds, engine::handleOf(blur)));
        game.frames(2);
        EXPECT_EQ(blur.blurSize, size) << size << " over " << seconds;
    }
}

}  // namespace
