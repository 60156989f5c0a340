/*
 * Turns touches into pointer events on canvas elements. When a finger goes down, begin finds the
 * topmost element under it and remembers which objects take its press, click and drag; move and
 * end then deliver to those objects, wherever the finger has gone. The targets are kept as handles
 * because handlers run game code that may destroy them between events. process is meant for one
 * call per input frame, as a second would deliver the same press again.
 */
#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"

namespace engine {

namespace {

// One enabled group with blocksRaycasts off is enough to let the pointer through, whatever the
// other groups say.
bool underNonBlockingGroup(const GameObject& object) {
    for (const auto& group : object.componentsInParent<CanvasGroup>()) {
        if (group->enabled() && !group->blocksRaycasts) {
            return true;
        }
    }
    return false;
}

bool isRaycastTarget(const GameObject& object, const Vector2& point) {
    bool target = false;
    for (const auto& graphic : object.components<Graphic>()) {
        if (graphic->raycastTarget && graphic->isActiveAndEnabled()) {
            target = true;
            break;
        }
    }
    if (!target) {
        return false;
    }
    // The hit area is the element's rectangle, so a graphic on an object without a RectTransform
    // cannot be hit.
    const auto rect = object.component<RectTransform>();
    return rect && rect->screenRect().contains(point);
}

// The components of the object that implement H, active and enabled, in attachment order.
template <class H>
std::vector<std::pair<Component*, H*>> handlersOn(const GameObject& object) {
    std::vector<std::pair<Component*, H*>> out;
    for (const auto& c : object.components<Component>()) {
        // H is an interface beside Component, not derived from it, so the cast goes across. Both
        // pointers are kept, as deliver needs the component to check its state and name it in the
        // isolated call.
        if (auto* handler = dynamic_cast<H*>(c.get()); handler && c->isActiveAndEnabled()) {
            out.emplace_back(c.get(), handler);
        }
    }
    return out;
}

// The nearest object from 'start' upwards with an H handler.
template <class H>
GameObject* nearestHandler(GameObject* start) {
    // The search begins at the object itself, so a press on a label inside a button finds the
    // button. A null start, when nothing was hit, gives null.
    for (GameObject* o = start; o != nullptr; o = o->parent()) {
        if (!handlersOn<H>(*o).empty()) {
            return o;
        }
    }
    return nullptr;
}

template <class H, class Call>
void deliver(Engine& engine, GameObject* object, const char* callback, Call&& call) {
    if (object == nullptr || !object->activeInHierarchy()) {
        return;
    }
    for (auto [component, handler] : handlersOn<H>(*object)) {
        // The list was made before the first call, and an earlier handler may since have destroyed
        // or disabled this component.
        if (component->destroyed() || !component->isActiveAndEnabled()) {
            continue;
        }
        engine.isolated(callback, component, [&] { call(*handler); });
    }
}

bool isAtOrBelow(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o != nullptr; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

Handle<GameObject> handleOrEmpty(GameObject* object) {
    return object != nullptr ? handleOf(*object) : Handle<GameObject>();
}

}  // namespace

GameObject* CanvasEvents::raycast(Engine& engine, const Vector2& point) const {
    std::vector<Canvas*> roots;
    for (const auto& canvas : engine.findObjectsOfType<Canvas>()) {
        const GameObject* parent = canvas->gameObject().parent();
        // A canvas below another is reached by its root's walk, so it is left out here and its own
        // sortingOrder has no effect on hits.
        const bool nested = parent != nullptr && parent->componentInParent<Canvas>();
        if (!nested && canvas->isActiveAndEnabled()) {
            roots.push_back(canvas.get());
        }
    }
    // Lowest order first, so a hit on a canvas of order 5 replaces one on a canvas of order 0. The
    // stable sort keeps equal orders as they were found.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    GameObject* top = nullptr;
    for (Canvas* canvas : roots) {
        // Pre-order is drawing order: the last hit found lies on top.
        canvas->gameObject().visitPreOrder(false, [&](const GameObject& o) {
            if (isRaycastTarget(o, point) && !underNonBlockingGroup(o)) {
                top = const_cast<GameObject*>(&o);
            }
            return true;
        });
    }
    return top;
}

bool CanvasEvents::isPointerOverUi(Engine& engine, const Input& input, int fingerId) const {
    const Touch* touch = input.findTouch(fingerId);
    return touch != nullptr && raycast(engine, touch->position) != nullptr;
}

void CanvasEvents::process(Engine& engine, const Input& input) {
    // Fingers that vanished without an end (an input reset) are forgotten.
    std::erase_if(pointers_,
                  [&](const auto& entry) { return input.findTouch(entry.first) == nullptr; });
    for (const Touch& touch : input.touches()) {
        switch (touch.phase) {
            case TouchPhase::Began:
                begin(engine, touch);
                break;
            case TouchPhase::Moved:
                // A finger without an entry, whose press was not seen here, is ignored until it is
                // pressed again.
                if (auto it = pointers_.find(touch.fingerId); it != pointers_.end()) {
                    move(engine, touch, it->second);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (auto it = pointers_.find(touch.fingerId); it != pointers_.end()) {
                    // Off the list before the handlers run, so none of them can pull it away.
                    Pointer ended = std::move(it->second);
                    pointers_.erase(it);
                    end(engine, touch, ended);
                }
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

void CanvasEvents::begin(Engine& engine, const Touch& touch) {
    Pointer& pointer = pointers_[touch.fingerId];
    // Clears whatever an earlier press of the same finger left, so no dragging flag or old target
    // carries over.
    pointer = Pointer{};
    pointer.pressPosition = touch.position;
    pointer.last = touch.position;
    GameObject* hit = raycast(engine, touch.position);
    GameObject* down = nearestHandler<PointerDownHandler>(hit);
    GameObject* click = nearestHandler<PointerClickHandler>(hit);
    pointer.down = handleOrEmpty(down);
    pointer.click = handleOrEmpty(click);
    // The three targets may differ: a button inside a panel that handles drags takes the click
    // while the panel takes the drag. All are stored before OnPointerDown runs, as that may change
    // the hierarchy.
    pointer.drag = handleOrEmpty(nearestHandler<DragHandler>(hit));

    PointerEventData data;
    data.pointerId = touch.fingerId;
    data.position = touch.position;
    data.pressPosition = touch.position;
    data.pressed = handleOrEmpty(down != nullptr ? down : click);
    deliver<PointerDownHandler>(engine, down, "OnPointerDown",
                                [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

PointerEventData CanvasEvents::eventData(const Touch& touch, const Pointer& pointer) {
    PointerEventData data;
    data.pointerId = touch.fingerId;
    data.position = touch.position;
    data.delta = touch.position - pointer.last;
    data.pressPosition = pointer.pressPosition;
    // Falls back to the click target when there was no press target or it has since been
    // destroyed.
    data.pressed = pointer.down ? pointer.down : pointer.click;
    return data;
}

void CanvasEvents::move(Engine& engine, const Touch& touch, Pointer& pointer) {
    // Built before last is updated, as delta is measured from it: from 100 to 130 gives 30.
    const PointerEventData data = eventData(touch, pointer);
    pointer.last = touch.position;
    if (GameObject* drag = pointer.drag.get()) {
        // Set by the first move that has a live drag target, however short, so a plain tap gets no
        // OnEndDrag.
        pointer.dragging = true;
        deliver<DragHandler>(engine, drag, "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
    }
}

void CanvasEvents::end(Engine& engine, const Touch& touch, Pointer& pointer) {
    const PointerEventData data = eventData(touch, pointer);
    // The release goes to the object that took the press, even if the finger has moved off it. An
    // object with an up handler but no down handler is not chosen as that target.
    deliver<PointerUpHandler>(engine, pointer.down.get(), "OnPointerUp",
                              [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // A cancelled touch still gets its release and end of drag, but no click.
    if (touch.phase == TouchPhase::Ended) {
        GameObject* clicked = pointer.click.get();
        GameObject* hit = raycast(engine, touch.position);
        // Releasing on a child of the clicked object counts, and sliding off it gives up the
        // click. The raycast is made after OnPointerUp, so it sees what that changed. A drag that
        // ends on the same object clicks too.
        if (clicked != nullptr && isAtOrBelow(hit, clicked)) {
            deliver<PointerClickHandler>(engine, clicked, "OnPointerClick",
                                         [&](PointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    // The handle is read again here, as the release or click may have destroyed the drag target.
    if (pointer.dragging) {
        deliver<EndDragHandler>(engine, pointer.drag.get(), "OnEndDrag",
                                [&](EndDragHandler& h) { h.OnEndDrag(data); });
    }
}

}  // namespace engine
