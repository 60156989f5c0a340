/*
 * Builds the engine that the media tests run on and gives them helpers to find objects and to
 * click through injected touches. useContent replaces the whole engine, so references taken from
 * the old one must not be used after it.
 */
#include "tests/engine/media/media_fixture.h"

#include "engine/core/registry.h"

namespace mediatest {

void RegisterMediaTestComponents(engine::ComponentRegistry& reg) {
    // The recorder's methods are registered by name so that content and events can call them by
    // string.
    reg.add<MediaRecorder>("MediaRecorder")
        .method("Clicked", &MediaRecorder::Clicked)
        .method("SetValue", &MediaRecorder::SetValue)
        .method("OnPress", &MediaRecorder::OnPress)
        .method("OnClick", &MediaRecorder::OnClick)
        .method("OnDrag", &MediaRecorder::OnDrag)
        .method("OnDragEnd", &MediaRecorder::OnDragEnd)
        .method("Finished", &MediaRecorder::Finished)
        .method("CloseFade", &MediaRecorder::CloseFade);
}

void MediaTest::useContent(const std::string& dir) {
    testsupport::HarnessOptions options;
    if (!dir.empty()) {
        options.contentDir = testsupport::testData("media/" + dir);
    }
    options.registrations = {engine::RegisterMediaComponents, RegisterMediaTestComponents};
    reset(std::move(options));
    // Set after the reset, because the screen belongs to the new engine, and before a scene
    // starts.
    engine().screen().width = 1920;
    engine().screen().height = 1080;
    // Called for its effect alone: the media system exists before the first scene loads.
    media();
    if (!dir.empty()) {
        EXPECT_TRUE(harness().start());
    }
}

engine::GameObject& MediaTest::find(std::string_view path) {
    auto found = engine().findPath(path);
    EXPECT_TRUE(found) << path;
    return *found;
}

void MediaTest::clickAt(const engine::Vector2& pixels) {
    injector().touchDown(0, pixels);
    // Press and release each get a frame of their own, so updates see both edges.
    frame();
    injector().touchUp(0);
    frame();
}

void MediaTest::click(const engine::GameObject& element) {
    const auto at = engine::uiScreenCenter(element);
    ASSERT_TRUE(at.has_value()) << element.name();
    clickAt(*at);
}

}  // namespace mediatest
