#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/media.h"
#include "tests/support/engine_test.h"

namespace mediatest {

// Writes down the calls it gets, by method name, so tests can see what ran and in which order.
class MediaRecorder : public engine::Component {
  public:
    void Clicked(std::string what) { calls.push_back("Clicked " + what); }
    void SetValue(float value) {
        calls.push_back("SetValue");
        values.push_back(value);
    }
    void OnPress(bool pressed) { calls.push_back(pressed ? "OnPress true" : "OnPress false"); }
    void OnClick() { calls.push_back("OnClick"); }
    void OnDrag(engine::Vector2 delta) {
        calls.push_back("OnDrag");
        drags.push_back(delta);
    }
    void OnDragEnd() { calls.push_back("OnDragEnd"); }
    void Finished() { calls.push_back("Finished"); }
    void CloseFade() { calls.push_back("CloseFade"); }

    std::vector<std::string> calls;
    std::vector<float> values;
    std::vector<engine::Vector2> drags;
};

void RegisterMediaTestComponents(engine::ComponentRegistry& registry);

// A fresh engine with the media components, on optional content from tests/data/media/<dir>,
// with its media system made; a 1920 x 1080 screen.
class MediaTest : public testsupport::EngineTest {
  protected:
    MediaTest() { useContent(""); }
    // Restarts the engine on tests/data/media/<dir> (none when empty) and loads its first scene.
    void useContent(const std::string& dir);

    engine::Media& media() { return engine::mediaOf(engine()); }
    engine::InputInjector& injector() { return media().injector(); }
    engine::GameObject& find(std::string_view path);
    // Touch down at the element's screen centre, a frame, touch up, a frame.
    void click(const engine::GameObject& element);
    void clickAt(const engine::Vector2& pixels);
    std::size_t errorCount() {
        return log().count(engine::LogLevel::Error) + log().count(engine::LogLevel::Exception);
    }
};

}  // namespace mediatest
