/*
 * Checks how window events become game input. The scaler tests cover the mapping from window
 * pixels to layout units, and the fixture then feeds hand-built SDL events to a DesktopInput and
 * reads the result from the engine's input object. Most of that state is read after a frame has
 * run, whereas the quit and overlay requests are read straight from DesktopInput.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/media/media.h"
#include "engine/window/canvas_scaler.h"
#include "engine/window/desktop_input.h"
#include "tests/support/engine_test.h"

namespace {

using engine::Vector2;
using engine::window::CanvasScaler;

// Match 0 scales by width, 1 by height, and values between blend the two. For 1280x1024 at match 0
// the scale is 1280 / 1920 = 2/3, so the layout is 1024 / (2/3) = 1536 high.
TEST(CanvasScalerTest, LaysOutAtTheReferenceAlongTheMatchedSide) {
    struct Case {
        Vector2 window;
        float match;
        Vector2 layout;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1920, 1080}},  // same aspect: the reference itself
        {{3840, 2160}, 0.0f, {1920, 1080}},
        {{2560, 1080}, 1.0f, {2560, 1080}},  // wide: height matched, more room sideways
        {{1280, 1024}, 0.0f, {1920, 1536}},  // tall: width matched, more room upwards
        {{1000, 1000}, 0.5f, {1440, 1440}},  // half way in log space: sqrt(1920 * 1080)
    };
    for (const Case& c : cases) {
        const Vector2 got = CanvasScaler({1920, 1080}, c.match).layoutSize(c.window);
        EXPECT_NEAR(got.x, c.layout.x, 1.0f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(got.y, c.layout.y, 1.0f) << c.window.x << "x" << c.window.y;
    }
    // Window pixels count from the top; the layout from the bottom.
    const Vector2 p = CanvasScaler({1920, 1080}, 1.0f).windowToLayout({640, 0}, {1280, 720});
    EXPECT_FLOAT_EQ(p.x, 960.0f);
    EXPECT_FLOAT_EQ(p.y, 1080.0f);
}

// Runs a UI scene with a 1920x1080 screen, while events arrive as if from a 1280x720 window, so
// pointer positions grow by 1.5 on the way in.
class DesktopInputTest : public testsupport::EngineTest {
  protected:
    DesktopInputTest() {
        testsupport::HarnessOptions options;
        options.contentDir = testsupport::testData("window/ui");
        options.registrations = {engine::RegisterMediaComponents};
        reset(std::move(options));
        engine().screen().width = 1920;
        engine().screen().height = 1080;
        engine::mediaOf(engine());
        EXPECT_TRUE(harness().start());
        engine::window::InputBindings bindings;
        bindings.buttons = {{"a", "space"}};
        // Only the first path is a usable control; the other two name a missing and an inactive
        // one, to show that such bindings press nothing.
        bindings.controls = {{"g", "Canvas/Play"}, {"h", "Canvas/Missing"}, {"j", "Canvas/Hidden"}};
        input_ = std::make_unique<engine::window::DesktopInput>(engine(), bindings,
                                                                CanvasScaler({1920, 1080}, 1.0f));
    }
    void send(SDL_Event event) { input_->handle(event, {1280, 720}); }
    void keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    void axisEvent(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        // SDL reports axes as signed 16-bit values. Scaling by 32767 keeps 1.0 in range, so value
        // must stay within -1 to 1.
        e.caxis.value = static_cast<Sint16>(value * 32767.0f);
        send(e);
    }
    engine::Input& in() { return engine::mediaOf(engine()).input(); }

    std::unique_ptr<engine::window::DesktopInput> input_;
};

// At a scale of 1.5, x is 640 * 1.5 = 960. The y axis is flipped as well: 1080 - 180 * 1.5 = 810.
TEST_F(DesktopInputTest, TheLeftMouseButtonIsFingerZeroInLayoutPixels) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 640;
    down.button.y = 180;
    send(down);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().getTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(in().getTouch(0).position.x, 960.0f);
    EXPECT_FLOAT_EQ(in().getTouch(0).position.y, 810.0f);

    // The right button is released while the left is still held, so a handler that ignored which
    // button it was would end the touch here.
    SDL_Event right = down;
    right.button.button = SDL_BUTTON_RIGHT;
    right.type = SDL_MOUSEBUTTONUP;
    send(right);  // another button changes nothing
    frame();
    EXPECT_TRUE(in().getMouseButton());

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    send(up);
    // The release gets two frames before the touch must be gone from the list.
    frame();
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(DesktopInputTest, KeysReachTheGameByTheirLowerCaseNamesWithoutRepeats) {
    keyEvent(SDLK_LSHIFT, true);
    keyEvent(SDLK_UP, true);
    frame();
    EXPECT_TRUE(in().getKey("left shift"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1.0f);
    // The frame above has already used up the real press, so getKeyDown could be true again only
    // if the repeat counted as a new one.
    keyEvent(SDLK_LSHIFT, true, true);  // the auto-repeat is no new press
    frame();
    EXPECT_FALSE(in().getKeyDown("left shift"));
    keyEvent(SDLK_LSHIFT, false);
    keyEvent(SDLK_UP, false);
    frame();
    EXPECT_FALSE(in().getKey("left shift"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0.0f);
    EXPECT_EQ(engine::window::keyName(SDLK_F3), "f3");
    EXPECT_EQ(engine::window::keyName(SDLK_SPACE), "space");
}

TEST_F(DesktopInputTest, ControllerSticksTriggersAndButtonsDriveAndLetTheKeyboardBackIn) {
    axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);  // inside the dead zone
    frame();
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 0.0f);
    axisEvent(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    // A pull of 0.525 has to count as 0.5, which is what a dead zone of 0.05 stretched back to
    // full range gives: 0.475 / 0.95. Full gas minus that leaves 0.5.
    axisEvent(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.525f);
    frame();
    EXPECT_NEAR(in().getAxis("Horizontal"), -1.0f, 1e-4f);
    EXPECT_NEAR(in().acceleration().x, -1.0f, 1e-4f) << "the stick is the tilt too";
    EXPECT_NEAR(in().getAxis("Vertical"), 0.5f, 1e-3f) << "gas minus brake";

    // Sticks and triggers let go: the arrows steer again.
    axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    // Each axis keeps its last reported value until another event arrives, so all three must be
    // sent back to zero before the arrow key can take over.
    axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    axisEvent(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    keyEvent(SDLK_RIGHT, true);
    frame();
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0.0f);

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // The fixture binds controller button "a" to "space", so the game sees an ordinary key press
    // and release.
    send(button);
    frame();
    EXPECT_TRUE(in().getKey("space"));
    button.type = SDL_CONTROLLERBUTTONUP;
    send(button);
    frame();
    EXPECT_FALSE(in().getKey("space"));
}

// A bound key acts as a finger resting on the centre of its control, and it is passed on as a key
// too.
TEST_F(DesktopInputTest, ABoundKeyHoldsItsControlWhileItExists) {
    keyEvent(SDLK_h, true);  // no such control
    keyEvent(SDLK_j, true);  // an inactive one
    frame();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_TRUE(in().getKey("h")) << "the key itself still reaches the game";

    keyEvent(SDLK_g, true);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_NE(in().getTouch(0).fingerId, 0) << "the mouse keeps finger 0";
    EXPECT_FLOAT_EQ(in().getTouch(0).position.x, 1560.0f);  // Play's centre
    EXPECT_FLOAT_EQ(in().getTouch(0).position.y, 540.0f);
    // No new event is sent before this frame, so the touch must last on the held key alone.
    frame();
    EXPECT_EQ(in().touchCount(), 1) << "held while the key is";
    keyEvent(SDLK_g, false);
    frame();
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(DesktopInputTest, QuitAndTheOverlayKeyAreReportedOnce) {
    keyEvent(SDLK_F3, true);
    // Taking the toggle also clears it, so one key press flips the overlay once. No frame is
    // needed, because the event is handled as soon as it is sent.
    EXPECT_TRUE(input_->takeOverlayToggle());
    EXPECT_FALSE(input_->takeOverlayToggle());
    EXPECT_FALSE(input_->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(input_->quitRequested());
}

}  // namespace
