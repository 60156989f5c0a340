#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/window/ui_painter.h"
#include "tests/support/engine_test.h"

namespace {

using engine::Color;
using engine::Rect;

// Writes down what the painter draws, in order.
struct RecordingSink : engine::window::UiSink {
    struct Call {
        std::string what;  // "rect" or the text
        Rect area;
        Color color;
        float size = 0.0f;
    };
    void rect(const Rect& area, const Color& color) override {
        calls.push_back({"rect", area, color});
    }
    void text(std::string_view text, const Rect& area, float size, const Color& color) override {
        calls.push_back({std::string(text), area, color, size});
    }
    void glow(const engine::Vector2& centre, float radius, const Color& color) override {
        calls.push_back({"glow", Rect(centre.x, centre.y, radius, radius), color});
    }
    std::vector<Call> calls;
};

class UiPainterTest : public testsupport::EngineTest {
  protected:
    UiPainterTest() {
        testsupport::HarnessOptions options;
        options.contentDir = testsupport::testData("window/ui");
        options.registrations = {engine::RegisterMediaComponents};
        reset(std::move(options));
        engine().screen().width = 1920;
        engine().screen().height = 1080;
        engine::mediaOf(engine());
        EXPECT_TRUE(harness().start());
    }
    std::vector<RecordingSink::Call> paint() {
        RecordingSink sink;
        engine::window::paintUi(engine(), engine::mediaOf(engine()).input(), look_, sink);
        return sink.calls;
    }
    engine::window::WindowLook look_;
};

TEST_F(UiPainterTest, DrawsCanvasesBySortingOrderAndElementsInHierarchyOrder) {
    const auto calls = paint();
    std::vector<std::string> order;
    for (const auto& c : calls) {
        order.push_back(c.what);
    }
    // The hidden element draws nothing; the sorted-up canvas comes last, on top; the slider
    // draws its track then its fill; rich-text tags are gone.
    const std::vector<std::string> expected = {"rect", "GO",   "rect", "rect",
                                               "rect", "rect", "rect", "rect"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(calls.size(), expected.size());
    EXPECT_EQ(calls[0].color, Color(1, 0, 0, 1));        // Back
    EXPECT_FLOAT_EQ(calls[1].size, 40.0f);               // Caption's font size
    EXPECT_EQ(calls[1].area, Rect(760, 440, 400, 200));  // stretched over Back
    EXPECT_EQ(calls.back().color, Color(0, 0, 1, 1));    // Top's badge
}

TEST_F(UiPainterTest, GroupsFadeFillsShortenSlidersFillAndControlsShowTheirState) {
    auto calls = paint();
    ASSERT_EQ(calls.size(), 8u);
    // Faded/Inner: the group's 0.5 times the image's own 0.8.
    EXPECT_FLOAT_EQ(calls[2].color.a, 0.4f);
    // Fill: a quarter of 1000 pixels, from the left edge.
    EXPECT_EQ(calls[3].area, Rect(460, 830, 250, 20));
    // Bar: the track spans 800 pixels, the fill a quarter of it (value 1 of 0..4); both fade
    // because the slider takes no input.
    EXPECT_EQ(calls[4].area, Rect(560, 920, 800, 40));
    EXPECT_EQ(calls[5].area, Rect(560, 920, 200, 40));
    EXPECT_FLOAT_EQ(calls[4].color.a, look_.sliderTrack.a * look_.disabledAlpha);
    EXPECT_FLOAT_EQ(calls[6].color.r, 1.0f);  // Play, not held

    // A finger held on Play shows the pressed tint; released, it is plain again.
    auto& injector = engine::mediaOf(engine()).injector();
    injector.touchDown(0, {1560, 540});
    frame();
    calls = paint();
    EXPECT_FLOAT_EQ(calls[6].color.r, look_.pressedTint);
    injector.touchUp(0);
    frame();
    frame();
    EXPECT_FLOAT_EQ(paint()[6].color.r, 1.0f);
}

TEST_F(UiPainterTest, LensFlaresGlowWhereTheyAreInFrontOfTheCameraByTheirBrightness) {
    RecordingSink sink;
    engine::window::paintLensFlares(engine(), look_, sink);
    // Bright straight ahead; the dim one (brightness 0) and the one behind show nothing; an
    // over-bright one is held to the look's maximum.
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0].what, "glow");
    EXPECT_NEAR(sink.calls[0].area.x, 960.0f, 0.01f);
    EXPECT_NEAR(sink.calls[0].area.y, 540.0f, 0.01f);
    EXPECT_FLOAT_EQ(sink.calls[0].area.width, 1080.0f * look_.lensFlareSize * 0.5f);
    EXPECT_FLOAT_EQ(sink.calls[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(sink.calls[1].area.width,
                    1080.0f * look_.lensFlareSize * look_.lensFlareMaxBrightness);
    EXPECT_FLOAT_EQ(sink.calls[1].color.a, 1.0f);
}

}  // namespace
