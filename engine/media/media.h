#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/active_list.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/input/input.h"
#include "engine/media/input/input_injector.h"
#include "engine/media/nav/navigation.h"
#include "engine/media/tween/arg_tweens.h"
#include "engine/media/tween/tween.h"

namespace engine {

class Animator;
class NavMeshAgent;
class UiWidgetCollider;

// Turns this frame's touches into canvas pointer events. The hit is the top-most raycast
// target: root canvases by sorting order (equal orders in scene order), and within a canvas
// later elements in hierarchy order lie on top; everything under an enabled canvas group with
// blocksRaycasts off is skipped. Down and drag go to the nearest handler up from the hit; up
// goes to the element that took the down; a click goes to the nearest click handler up from
// the pressed element when the release lands on it or below it; the end of a drag goes to the
// element that took the drag.
class CanvasEvents {
  public:
    void process(Engine& engine, const Input& input);
    // The top-most raycast target under the point, or nullptr.
    GameObject* raycast(Engine& engine, const Vector2& screenPoint) const;
    bool isPointerOverUi(Engine& engine, const Input& input, int fingerId = 0) const;
    // Forgets pointers in progress (a scene change or an input reset).
    void reset() { pointers_.clear(); }

  private:
    struct Pointer {
        Handle<GameObject> down, click, drag;
        Vector2 pressPosition, last;
        bool dragging = false;
    };
    static PointerEventData eventData(const Touch& touch, const Pointer& pointer);
    void begin(Engine& engine, const Touch& touch);
    void move(Engine& engine, const Touch& touch, Pointer& pointer);
    void end(Engine& engine, const Touch& touch, Pointer& pointer);

    std::map<int, Pointer> pointers_;
};

// The toolkit's pointers: every finger hits widget colliders in the toolkit's world units and
// sends the messages "OnPress" (bool), "OnClick", "OnDrag" (Vector2, pixels moved this frame)
// and "OnDragEnd" to the widget it pressed, so a wheel can be turned while another finger holds
// a pedal. A release sends "OnPress" false, then "OnDragEnd" after a drag, or "OnClick" when the
// finger ends on the pressed collider having moved less than clickThreshold pixels in all.
// Fingers are handled in the order they touched down.
class ToolkitInput {
  public:
    void process(Engine& engine, const Input& input);
    // The top-most collider (highest widget depth, later in scene order on ties) under a point
    // in toolkit world units, or nullptr.
    UiWidgetCollider* hit(Engine& engine, const Vector2& world) const;
    // The widget the finger holds pressed; without a finger id, that of the first finger down.
    GameObject* pressed(int fingerId = -1) const;
    void reset() { fingers_.clear(); }

    float clickThreshold = 10.0f;  // pixels
    // The finger of the latest event: its position in pixels (origin bottom left) and in
    // toolkit world units, and its point on the UI plane (z 0; on the pressed collider when the
    // press began), as the receivers of that event see them.
    Vector2 lastTouchPosition;
    Vector2 lastWorldTouchPosition;
    Vector3 lastWorldHit;

  private:
    struct Finger {
        int id = 0;
        Handle<GameObject> pressed;
        Handle<UiWidgetCollider> collider;
        float travelled = 0.0f;
        bool dragged = false;
    };
    Finger* find(int fingerId);
    void handle(Engine& engine, const Touch& touch);

    std::vector<Finger> fingers_;  // in the order they touched down
};

// The screen centre in pixels of a canvas element (its rectangle's centre) or of a toolkit
// widget (its collider's centre); empty for anything else.
std::optional<Vector2> uiScreenCenter(const GameObject& element);

// Rendering, audio, UI, tweening and input state of one engine, run from the frame loop:
// input and pointer events at the input step, tweens and animation events after routines.
// Make it (mediaOf) before the first frame so that frame's input is seen.
class Media : public EngineSystem {
  public:
    explicit Media(Engine& engine);

    Input& input() { return input_; }
    InputInjector& injector() { return injector_; }
    Tweens& tweens() { return tweens_; }
    ArgTweens& argTweens() { return argTweens_; }
    CanvasEvents& canvasEvents() { return canvas_; }
    ToolkitInput& toolkitInput() { return toolkit_; }
    AudioState& audio() { return audio_; }
    const AudioState& audio() const { return audio_; }
    Navigation& navigation() { return navigation_; }
    // The enabled animators whose events the frame advances.
    ActiveList<Animator>& animators() { return animators_; }

    // Three levels, 0 (low) to 2 (high); other values log an error and change nothing.
    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level);
    int qualityLevelCount() const { return kQualityLevels; }

    bool isPointerOverUi(int fingerId = 0) const;

    // A touch at the element's screen centre (uiScreenCenter): down at the next input step, and
    // for a click up at the one after. False (nothing queued) for an inactive or non-UI object.
    bool pressElement(const GameObject& element, int fingerId = 0);
    bool clickElement(const GameObject& element, int fingerId = 0);

    void onInput() override;
    void onTweens(float dt, float realDt) override;
    void onShutdown() override;

  private:
    static constexpr int kQualityLevels = 3;

    Engine& engine_;
    Input input_;
    InputInjector injector_{input_};
    Tweens tweens_;
    ArgTweens argTweens_;
    CanvasEvents canvas_;
    ToolkitInput toolkit_;
    AudioState audio_;
    ActiveList<Animator> animators_;
    Navigation navigation_{engine_};
    int qualityLevel_ = kQualityLevels - 1;
};

// The engine's media system, made and hooked into the frame loop on first use.
Media& mediaOf(Engine& engine);
// The media system if one was made.
Media* findMedia(Engine& engine);

// Registers every media component, asset type and enum with the registry.
void RegisterMediaComponents(ComponentRegistry& registry);

}  // namespace engine
