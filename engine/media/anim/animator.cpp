/*
 * Keeps an animator's parameters and fires its timed events as messages. Enabling joins the media
 * system's list, rewinds the clock and sorts the events by time, an order advanceEvents relies on
 * to step forward with one cursor. Parameters that were never set read as 0 or false.
 */
#include "engine/media/anim/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/media/end_tolerance.h"
#include "engine/media/media.h"

namespace engine {

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::OnEnable() {
    mediaOf(engine()).animators().add(*this);
    clock_ = 0.0;
    nextEvent_ = 0;
    std::stable_sort(
        events.begin(), events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void Animator::OnDisable() {
    if (Media* media = findMedia(engine())) {
        media->animators().remove(*this);
    }
}

void Animator::fireEvent(std::string_view method) {
    gameObject().SendMessage(method);
}

void Animator::advanceEvents(float dt) {
    if (!isActiveAndEnabled()) {
        return;
    }
    clock_ += static_cast<double>(dt) * speed;
    while (nextEvent_ < events.size() && events[nextEvent_].time <= clock_ + kMediaEndTolerance) {
        // Copied and stepped past before sending, as the receiver may change events or re-enable
        // the animator, which rewinds the cursor.
        const std::string method = events[nextEvent_++].method;
        fireEvent(method);
        if (!isActiveAndEnabled()) {
            return;  // the event hid its own object
        }
    }
}

}  // namespace engine
