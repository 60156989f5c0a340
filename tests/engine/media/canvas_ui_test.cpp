/*
 * Tests canvas elements from the outside, with scripted touches, and from the inside, through
 * their components. The fixture loads the canvas content, finds elements by path and takes their
 * screen centres as touch points. Touches are queued with the injector and acted on when a frame
 * runs, so a press, a move and a release get a frame each. A recorder object in the content
 * collects the method calls and slider values that the elements send out. The later tests cover
 * layout arithmetic and the helpers that tween UI properties.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/media/canvas/canvas.h"
#include "engine/media/tween/ui_tweens.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::GameObject;
using engine::Vector2;

class CanvasUiTest : public MediaTest {
  protected:
    CanvasUiTest() { useContent("canvas"); }
    // Looks the recorder up on each call and dereferences the result unchecked, so the content
    // must hold a Recorder object with this component.
    MediaRecorder& recorder() { return *find("Recorder").component<MediaRecorder>(); }
    // The centre is an optional, dereferenced unchecked here, so the path must name a UI element.
    Vector2 centreOf(std::string_view path) { return *engine::uiScreenCenter(find(path)); }
};

TEST_F(CanvasUiTest, ButtonBoundByNameRunsItsMethodOnAScriptedClick) {
    const Vector2 at = centreOf("Canvas/Play");
    EXPECT_FLOAT_EQ(at.x, 960.0f - 600.0f);
    EXPECT_FLOAT_EQ(at.y, 540.0f + 300.0f);

    // The press and the release run in separate frames, so the test can see that the method is
    // called on the release.
    injector().touchDown(0, at);
    frame();
    EXPECT_TRUE(recorder().calls.empty()) << "a press alone is no click";
    injector().touchUp(0);
    frame();
    EXPECT_EQ(recorder().calls, std::vector<std::string>{"Clicked Play"});
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(CanvasUiTest, ClicksLandOnTheTopMostTargetThatTakesThem) {
    // The touch is aimed at the centre of one element, while the expected call names the one that
    // actually receives it; the two differ where something covers the target or lets the touch
    // through.
    struct Case {
        const char* clicked;  // whose centre is touched
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Canvas/Locked", {}},                            // not interactable
        {"Canvas/Group/Grouped", {}},                     // its group is not interactable
        {"Canvas/Over", {}},                              // a later sibling covers Under
        {"Canvas/Ghost/GhostImage", {"Clicked Behind"}},  // the group lets hits through
        {"Canvas/Hidden", {"Clicked PopupButton"}},       // the popup canvas sorts above
        {"Popup/PopupButton", {"Clicked PopupButton"}},
    };
    for (const Case& c : cases) {
        // The recorder keeps its calls between clicks, so each case starts by emptying it.
        recorder().calls.clear();
        clickAt(centreOf(c.clicked));
        EXPECT_EQ(recorder().calls, c.expected) << c.clicked;
    }
}

TEST_F(CanvasUiTest, RaycastFindsTheTopMostTargetAndPointerOverUi) {
    auto& events = media().canvasEvents();
    EXPECT_EQ(events.raycast(engine(), centreOf("Canvas/Under")), &find("Canvas/Over"));
    EXPECT_EQ(events.raycast(engine(), centreOf("Canvas/Ghost/GhostImage")),
              &find("Canvas/Behind"));
    EXPECT_EQ(events.raycast(engine(), centreOf("Canvas/Hidden")), &find("Popup/PopupButton"));
    // A point with no element under it gives null, not the canvas itself.
    EXPECT_EQ(events.raycast(engine(), {5.0f, 5.0f}), nullptr);

    // Once the covering sibling is inactive, the same point reaches the element beneath it.
    find("Canvas/Over").SetActive(false);
    EXPECT_EQ(events.raycast(engine(), centreOf("Canvas/Under")), &find("Canvas/Under"));

    // The press starts on an empty spot and then slides onto a button: the answer follows where
    // the finger is now, not where it went down.
    injector().touchDown(0, {5.0f, 5.0f});
    frame();
    EXPECT_FALSE(media().isPointerOverUi());
    injector().touchMove(0, centreOf("Canvas/Play"));
    frame();
    EXPECT_TRUE(media().isPointerOverUi());
}

TEST_F(CanvasUiTest, ReleaseAwayFromThePressedButtonIsNoClick) {
    injector().touchDown(0, centreOf("Canvas/Play"));
    frame();
    // The finger leaves the button before it lifts, so press and release no longer share a target.
    injector().touchMove(0, {5.0f, 5.0f});
    frame();
    injector().touchUp(0);
    frame();
    EXPECT_TRUE(recorder().calls.empty());
}

TEST_F(CanvasUiTest, DisabledOrHiddenButtonTakesNoClick) {
    auto& play = find("Canvas/Play");
    // Taken while the button is active, then reused for the three clicks. The last one does
    // register, which shows that the point was right and that the first two were refused because
    // of the button's state.
    const Vector2 at = centreOf("Canvas/Play");
    play.component<engine::Button>()->setEnabled(false);
    clickAt(at);
    play.component<engine::Button>()->setEnabled(true);
    play.SetActive(false);
    clickAt(at);
    EXPECT_TRUE(recorder().calls.empty());
    play.SetActive(true);
    clickAt(at);
    EXPECT_EQ(recorder().calls, std::vector<std::string>{"Clicked Play"});
}

// Setting a slider's value clamps it and raises the change event with the new value whenever
// the clamped value differs from the old one; setting it without notify is silent.
TEST_F(CanvasUiTest, SliderRaisesItsChangeEventWhenTheClampedValueChanges) {
    auto& slider = *find("Canvas/Volume").component<engine::Slider>();
    ASSERT_FLOAT_EQ(slider.value(), 50.0f);
    struct Step {
        std::function<void()> change;
        float value;
        std::vector<float> events;  // all events so far
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The steps run in order on one slider, each starting from the value the last one left.
    // Setting 120 raises nothing because it clamps to the 100 already there, and NaN is ignored.
    // Narrowing the range to 10..20 pushes the value from 0 to 10, which counts as a change and
    // raises an event.
    const Step steps[] = {
        {[&] { slider.setValue(50.0f); }, 50.0f, {}},
        {[&] { slider.setValue(70.0f); }, 70.0f, {70.0f}},
        {[&] { slider.setValue(150.0f); }, 100.0f, {70.0f, 100.0f}},
        {[&] { slider.setValue(120.0f); }, 100.0f, {70.0f, 100.0f}},
        {[&] { slider.setValueWithoutNotify(20.0f); }, 20.0f, {70.0f, 100.0f}},
        {[&] { slider.setValue(-5.0f); }, 0.0f, {70.0f, 100.0f, 0.0f}},
        {[&] { slider.setValue(nan); }, 0.0f, {70.0f, 100.0f, 0.0f}},
        {[&] { slider.setRange(10.0f, 20.0f); }, 10.0f, {70.0f, 100.0f, 0.0f, 10.0f}},
    };
    int i = 0;
    for (const Step& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(slider.value(), step.value) << "step " << i;
        EXPECT_EQ(recorder().values, step.events) << "step " << i;
        ++i;
    }
}

TEST_F(CanvasUiTest, SliderValueFromContentIsClampedWithoutAnEvent) {
    // Unlike setValue, clamping the value that comes from the content leaves the recorder's list
    // empty.
    EXPECT_FLOAT_EQ(find("Canvas/Loud").component<engine::Slider>()->value(), 100.0f);
    EXPECT_TRUE(recorder().values.empty());
}

TEST_F(CanvasUiTest, SliderFollowsThePointerAcrossItsRectangle) {
    auto& volume = find("Canvas/Volume");
    const auto rect = volume.component<engine::RectTransform>()->screenRect();
    // A quarter of the way along the rectangle maps to 25 in a range of 0 to 100.
    injector().touchDown(0, {rect.x + rect.width * 0.25f, rect.center().y});
    frame();
    EXPECT_FLOAT_EQ(volume.component<engine::Slider>()->value(), 25.0f);
    // The finger is now far outside the rectangle. The slider it pressed keeps following it, and
    // the value stops at the end of the range.
    injector().touchMove(0, {rect.x + rect.width * 2.0f, rect.center().y});
    frame();
    EXPECT_FLOAT_EQ(volume.component<engine::Slider>()->value(), 100.0f);
    EXPECT_EQ(recorder().values, (std::vector<float>{25.0f, 100.0f}));
}

TEST_F(CanvasUiTest, PointerHandlersGetDownDragUpAndEndDragWithPositions) {
    auto& pad = *find("Canvas/Pad").component<engine::PointerEvents>();
    std::vector<std::string> seen;
    // Makes a listener for one event kind that writes the kind, position and x delta as text. The
    // list is captured by reference, so the listeners share it and their relative order is
    // recorded; kind is copied because the parameter ends with this call.
    const auto record = [&](const char* kind) {
        return [&seen, kind](const engine::PointerEventData& d) {
            seen.push_back(std::string(kind) + " " + std::to_string(int(d.position.x)) + "," +
                           std::to_string(int(d.position.y)) + " d" +
                           std::to_string(int(d.delta.x)));
        };
    };
    pad.addListener(engine::PointerEventKind::Down, record("down"));
    pad.addListener(engine::PointerEventKind::Drag, record("drag"));
    pad.addListener(engine::PointerEventKind::Up, record("up"));
    pad.addListener(engine::PointerEventKind::Click, record("click"));
    pad.addListener(engine::PointerEventKind::EndDrag, record("enddrag"));

    const Vector2 at = centreOf("Canvas/Pad");  // (960, 140)
    injector().touchDown(0, at);
    frame();
    injector().touchMove(0, at + Vector2{30.0f, 0.0f});
    frame();
    // Offsets are from the press point, but the delta is from the previous frame: 50 - 30 gives
    // d20. The release does not move the finger, so the last three events carry d0, in the order
    // up, click, end of drag.
    injector().touchMove(0, at + Vector2{50.0f, 0.0f});
    frame();
    injector().touchUp(0);
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 960,140 d0", "drag 990,140 d30",
                                              "drag 1010,140 d20", "up 1010,140 d0",
                                              "click 1010,140 d0", "enddrag 1010,140 d0"}));
}

// A cancelled finger (the system took it) still lifts the press and ends the drag, but is no
// click even where it ends on the element.
TEST_F(CanvasUiTest, CancelledPointerEndsItsDragWithoutAClick) {
    auto& pad = *find("Canvas/Pad").component<engine::PointerEvents>();
    std::vector<std::string> seen;
    for (auto [kind, name] : {std::pair{engine::PointerEventKind::Up, "up"},
                              std::pair{engine::PointerEventKind::Click, "click"},
                              std::pair{engine::PointerEventKind::EndDrag, "enddrag"}}) {
        // The init-capture copies name into the lambda, because C++17 does not allow a structured
        // binding to be captured directly.
        pad.addListener(kind, [&seen, name = name](const engine::PointerEventData& d) {
            seen.push_back(std::string(name) + " " + std::to_string(d.pointerId));
        });
    }
    const Vector2 at = centreOf("Canvas/Pad");
    // A pointer id other than 0 shows that the events carry the id of the finger that caused them.
    injector().touchDown(3, at);
    frame();
    injector().touchMove(3, at + Vector2{4.0f, 0.0f});
    frame();
    // The finger is still over the pad, so a normal release here would also have produced a click.
    injector().touchCancel(3);
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"up 3", "enddrag 3"}));

    seen.clear();
    injector().touchDown(0, centreOf("Canvas/Play"));
    frame();
    injector().touchCancel(0);
    frame();
    EXPECT_TRUE(recorder().calls.empty()) << "a cancelled press on a button is no click";
}

// Whole-number sliders round after clamping, and toggles follow the same change rule: an
// event only when the value changes, none without notify, and a click flips an interactable
// toggle.
TEST_F(CanvasUiTest, WholeNumberSlidersAndTogglesRaiseEventsOnlyOnChange) {
    GameObject& o = engine().createObject("Controls");
    auto& gears = o.AddComponent<engine::Slider>();
    gears.setRange(0.0f, 6.0f);
    gears.wholeNumbers = true;
    std::vector<float> values;
    gears.onValueChanged.addListener(
        [&](const engine::MethodArg& v) { values.push_back(std::get<float>(v)); });
    // 2.4 rounds to 2 and raises; 2.2 also rounds to 2 and does not. 2.6 gives 3, 9 clamps to 6
    // and -1.5 clamps to 0, which makes four events from five calls.
    for (float set : {2.4f, 2.2f, 2.6f, 9.0f, -1.5f}) {
        gears.setValue(set);
    }
    EXPECT_EQ(values, (std::vector<float>{2.0f, 3.0f, 6.0f, 0.0f}));
    // Half of the range 0..6 is 3, already a whole number, so the normalized value reads back as
    // exactly 0.5.
    gears.setNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(gears.value(), 3.0f);
    EXPECT_FLOAT_EQ(gears.normalizedValue(), 0.5f);

    auto& toggle = o.AddComponent<engine::Toggle>();
    std::vector<bool> states;
    toggle.onValueChanged.addListener(
        [&](const engine::MethodArg& v) { states.push_back(std::get<bool>(v)); });
    // Raises nothing, since the toggle is already on at the start. The next call turns it off and
    // gives the first recorded false.
    toggle.setIsOn(true);
    toggle.setIsOn(false);
    toggle.setIsOnWithoutNotify(true);
    // The silent call above turned the toggle on, so this click turns it off and gives the second
    // false. The click after interactable is cleared changes nothing.
    toggle.OnPointerClick({});
    toggle.interactable = false;
    toggle.OnPointerClick({});
    EXPECT_EQ(states, (std::vector<bool>{false, false}));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(CanvasUiTest, ScreenCentreIsOnlyForUiElements) {
    // An object outside the UI has no screen centre, and the empty optional says so.
    EXPECT_FALSE(engine::uiScreenCenter(find("Recorder")).has_value());
    const Vector2 at = centreOf("Canvas/Group/Grouped");
    EXPECT_FLOAT_EQ(at.x, 960.0f);
    EXPECT_FLOAT_EQ(at.y, 840.0f);
}

TEST_F(CanvasUiTest, ClickingAnElementByObjectTakesTwoFrames) {
    // True means that the click was accepted, not that it has happened: the button's method is
    // still uncalled after one frame and runs in the second.
    EXPECT_TRUE(media().clickElement(find("Canvas/Play")));
    frame();
    EXPECT_TRUE(recorder().calls.empty());
    frame();
    EXPECT_EQ(recorder().calls, std::vector<std::string>{"Clicked Play"});
    EXPECT_FALSE(media().clickElement(find("Recorder")));
    find("Canvas/Play").SetActive(false);
    // The same element is refused once it is inactive, as is the recorder, which is not a UI
    // element.
    EXPECT_FALSE(media().clickElement(find("Canvas/Play")));
}

TEST_F(CanvasUiTest, RectanglesFollowAnchorsPivotAndParent) {
    GameObject& panel = engine().createObject("Panel");
    panel.transform().setParent(&find("Canvas").transform(), false);
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {0.5f, 1.0f};
    // With anchors set apart, sizeDelta is added to the anchored span instead of being the size.
    // The span is half of 1920 by the whole of 1080, which gives 960 - 20 = 940 by 1080 - 40 =
    // 1040.
    rect.sizeDelta = {-20.0f, -40.0f};
    rect.pivot = {0.0f, 0.0f};
    // Anchors and pivot share the lower corner here, so this offset is directly the x and y of the
    // rectangle.
    rect.anchoredPosition = {10.0f, 20.0f};
    const auto r = rect.screenRect();
    EXPECT_FLOAT_EQ(r.x, 10.0f);
    EXPECT_FLOAT_EQ(r.y, 20.0f);
    EXPECT_FLOAT_EQ(r.width, 940.0f);
    EXPECT_FLOAT_EQ(r.height, 1040.0f);

    GameObject& icon = engine().createObject("Icon");
    icon.transform().setParent(&panel.transform(), false);
    auto& iconRect = icon.AddComponent<engine::RectTransform>();
    iconRect.sizeDelta = {100.0f, 50.0f};
    // The new rectangle's anchors and pivot are left at their defaults, which centre it in the
    // panel: 10 + 940 / 2 = 480 and 20 + 1040 / 2 = 540.
    EXPECT_EQ(iconRect.screenRect().center(), (Vector2{480.0f, 540.0f}));
    Vector2 local;
    // The local point is measured from the icon's centre: 500 - 480 = 20 and 530 - 540 = -10.
    ASSERT_TRUE(iconRect.screenPointToLocalPoint({500.0f, 530.0f}, local));
    EXPECT_EQ(local, (Vector2{20.0f, -10.0f}));
}

// Copying a layout field by field (anchor min, anchor max, pivot, anchored position) lands
// the copy exactly on the original, whatever the copy's layout was before.
TEST_F(CanvasUiTest, CopiedLayoutLandsOnTheOriginal) {
    auto& original = *find("Canvas/Volume").component<engine::RectTransform>();
    GameObject& copy = engine().createObject("Copy");
    copy.transform().setParent(&find("Canvas").transform(), false);
    auto& rect = copy.AddComponent<engine::RectTransform>();
    // A starting layout unlike the one it gets below, so that a value left over from it would show
    // up in the comparison.
    rect.anchorMin = {1.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {1.0f, 0.0f};
    rect.anchoredPosition = {-300.0f, 200.0f};
    rect.sizeDelta = original.sizeDelta;
    rect.anchorMin = original.anchorMin;
    rect.anchorMax = original.anchorMax;
    rect.pivot = original.pivot;
    rect.anchoredPosition = original.anchoredPosition;
    const auto a = original.screenRect(), b = rect.screenRect();
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.width, b.width);
    EXPECT_FLOAT_EQ(a.height, b.height);
}

// The display's fluent helpers: an image fade, a canvas-group fade and a move, in real time
// while the game is paused, each ending exactly on its target with its completion.
TEST_F(CanvasUiTest, FadesAndMovesInRealTimeEndOnTheirTargets) {
    harness().setFrameTime(0.1f);
    // Game time stands still from here on, so the tweens can progress only because each is
    // switched to real time.
    engine().time().setTimeScale(0.0f);
    auto& image = *find("Canvas/Play").component<engine::Image>();
    // The fade starts from the current alpha, so this fixes the start at 0 and makes the value
    // half way through predictable.
    image.setAlpha(0.0f);
    GameObject& panel = find("Canvas/Group");
    auto& group = *panel.component<engine::CanvasGroup>();
    GameObject& arrow = engine().createObject("Arrow");
    arrow.transform().setPosition({0, 0, 0});

    auto& tweens = media().tweens();
    std::vector<std::string> done;
    engine::fadeTo(tweens, image, 1.0f, 0.5f)
        .setEase(engine::Ease::Linear)
        .setRealTime()
        .onComplete([&] { done.push_back("image"); });
    engine::fadeTo(tweens, group, 0.0f, 0.3f).setRealTime().onComplete([&] {
        done.push_back("group");
    });
    engine::moveTo(tweens, arrow.transform(), {4, 0, -2}, 0.4f)
        .setEase(engine::Ease::InQuad)
        .setRealTime()
        .onComplete([&] { done.push_back("move"); });
    // After 0.2 s the linear image fade is at 0.2 / 0.5 = 0.4. The move is half way through its
    // 0.4 s, and the quadratic ease turns 0.5 into 0.25, so x is 1.
    frames(2);
    EXPECT_NEAR(image.alpha(), 0.4f, 1e-5f);
    EXPECT_NEAR(arrow.transform().position().x, 4.0f * 0.25f, 1e-5f) << "in-quad at half time";
    frames(3);
    // Completions come in the order the tweens finish, after 0.3, 0.4 and 0.5 s, not in the order
    // they were started.
    EXPECT_EQ(done, (std::vector<std::string>{"group", "move", "image"}));
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(arrow.transform().position(), engine::Vector3(4, 0, -2));
    EXPECT_EQ(tweens.playingCount(), 0);
}

TEST_F(CanvasUiTest, FluentUiTweensStopWhenTheirTargetGoes) {
    harness().setFrameTime(0.25f);
    auto& image = *find("Canvas/Play").component<engine::Image>();
    auto& fill = engine::fillTo(media().tweens(), image, 0.0f, 1.0f).setEase(engine::Ease::Linear);
    int completions = 0;
    fill.onComplete([&] { ++completions; });
    auto& rect = *find("Canvas/Locked").component<engine::RectTransform>();
    engine::anchorMoveTo(media().tweens(), rect, {0.0f, 0.0f}, 0.5f);
    // Two frames of 0.25 s complete the anchor move and leave the one-second fill half done, so
    // just the fill is still running when its image is destroyed.
    frames(2);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(rect.anchoredPosition, (Vector2{0.0f, 0.0f}));
    engine().destroy(find("Canvas/Play"));
    // A full second, more than the fill had left. If it had carried on it would have completed by
    // now; instead it ends without calling its completion and without logging an error.
    frames(4);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(media().tweens().playingCount(), 0);
    EXPECT_EQ(errorCount(), 0u);
}

}  // namespace
}  // namespace mediatest
