#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/input/input.h"
#include "engine/media/input/input_injector.h"
#include "engine/media/tween/tween.h"

namespace engine {

class UiWidgetCollider;

// Turns this frame's touches into canvas pointer events: the hit is the top-most raycast
// target (later canvases by sorting order, later elements in hierarchy order lie on top),
// skipping everything under a canvas group whose blocksRaycasts is off. Down, drag and end
// go to the nearest handler up from the hit; up goes to whoever took the down; a click goes
// to the pressed element when the release lands on it.
class CanvasEvents {
  public:
    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    void process(const Input& input);
    // The top-most raycast target under the point, or nullptr.
    GameObject* raycast(const Vector2& screenPoint) const;
    bool isPointerOverUi(const Input& input, int fingerId = 0) const;

  private:
    struct Pointer {
        Handle<GameObject> down, click, drag;
        Vector2 pressPosition, last;
        bool dragging = false;
    };
    std::vector<Handle<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
};

// The toolkit's pointer: hits widget colliders in the toolkit's world units and sends the
// messages "OnPress" (bool), "OnClick", "OnDrag" (Vector2 pixel delta) and "OnDragEnd" to the
// pressed widget's object.
class ToolkitInput {
  public:
    void add(UiWidgetCollider& collider);
    void remove(UiWidgetCollider& collider);
    void process(Engine& engine, const Input& input);
    UiWidgetCollider* hit(const Vector2& world) const;

    Vector2 lastTouchPosition;       // pixels
    Vector2 lastWorldTouchPosition;  // toolkit world units
    Vector3 lastWorldHit;            // where the last press landed on its collider
    // A widget's centre in screen pixels.
    Vector2 screenCenter(Engine& engine, const GameObject& widget) const;

  private:
    std::vector<Handle<UiWidgetCollider>> colliders_;
    Handle<GameObject> pressed_;
    Vector2 travelled_;
};

// Rendering, audio, UI, tweening and input state of one engine, run from the frame loop:
// input and pointer events at the input step, tweens and animation events after routines.
class Media : public EngineSystem {
  public:
    explicit Media(Engine& engine);

    Input& input() { return input_; }
    InputInjector& injector() { return injector_; }
    Tweens& tweens() { return tweens_; }
    CanvasEvents& canvasEvents() { return canvas_; }
    ToolkitInput& toolkitInput() { return toolkit_; }
    AudioState& audio() { return audio_; }

    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level);
    int qualityLevelCount() const { return qualityCount_; }

    void onInput() override;
    void onTweens(float dt, float realDt) override;

  private:
    Engine& engine_;
    Input input_;
    InputInjector injector_{input_};
    Tweens tweens_;
    CanvasEvents canvas_;
    ToolkitInput toolkit_;
    AudioState audio_;
    int qualityLevel_ = 2;
    int qualityCount_ = 3;
};

// The engine's media system, made and hooked into the frame loop on first use.
Media& mediaOf(Engine& engine);
// The media system if one was made.
Media* findMedia(Engine& engine);

// Registers every media component, asset type and enum with the registry.
void RegisterMediaComponents(ComponentRegistry& registry);

}  // namespace engine
