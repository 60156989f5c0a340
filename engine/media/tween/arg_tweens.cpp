/*
 * Keeps a list of running moves and rotations and advances them by the frame time passed to
 * update. Starting a tween only queues it; the transform is first read and written in an update,
 * once the delay has run out. Each step turns elapsed time into progress through the current leg,
 * eases it, computes the pose and writes back the named axes. Targets are held by handle, so a
 * destroyed object is noticed and its tween dropped at the next update.
 */
#include "engine/media/tween/arg_tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/media/end_tolerance.h"

namespace engine {

namespace {

ArgTweenSpec parseLogged(const ArgTable& table, Log* log, const GameObject& object,
                         const char* what) {
    std::vector<std::string> problems;
    // Problems do not stop the tween: it starts with whatever entries could be read.
    ArgTweenSpec spec = parseArgTable(table, &problems);
    if (log != nullptr) {
        for (const std::string& problem : problems) {
            log->warning(std::string(what) + " on '" + object.name() + "': " + problem);
        }
    }
    return spec;
}

Vector3 readPose(const Transform& t, ArgTweens::Kind kind, bool isLocal) {
    if (kind == ArgTweens::Kind::Move) {
        return isLocal ? t.localPosition() : t.position();
    }
    return isLocal ? t.localEulerAngles() : t.eulerAngles();
}

void writePose(Transform& t, ArgTweens::Kind kind, bool isLocal, const Vector3& value) {
    if (kind == ArgTweens::Kind::Move) {
        if (isLocal) {
            t.setLocalPosition(value);
        } else {
            t.setPosition(value);
        }
    } else if (isLocal) {
        t.setLocalEulerAngles(value);
    } else {
        t.setEulerAngles(value);
    }
}

}  // namespace

void ArgTweens::moveTo(GameObject& object, const ArgTable& table, Log* log) {
    start(object, Kind::Move, parseLogged(table, log, object, "move-to"));
}

void ArgTweens::rotateTo(GameObject& object, const ArgTable& table, Log* log) {
    start(object, Kind::Rotate, parseLogged(table, log, object, "rotate-to"));
}

void ArgTweens::start(GameObject& object, Kind kind, const ArgTweenSpec& spec) {
    // Removing the old tween before adding the new one keeps at most one of each kind per object.
    // The object stays where the old one left it, and the new one starts from there.
    std::erase_if(running_,
                  [&](const Running& r) { return r.kind == kind && r.target.get() == &object; });
    Running tween;
    tween.target = handleOf(object);
    tween.kind = kind;
    tween.spec = spec;
    tween.delayLeft = spec.delay;
    running_.push_back(std::move(tween));
}

void ArgTweens::stop(const GameObject& object) {
    std::erase_if(running_, [&](const Running& r) { return r.target.get() == &object; });
}

bool ArgTweens::isRunning(const GameObject& object, Kind kind) const {
    return std::any_of(running_.begin(), running_.end(), [&](const Running& r) {
        return r.kind == kind && r.target.get() == &object;
    });
}

bool ArgTweens::apply(Running& tween) {
    const ArgTweenSpec& spec = tween.spec;
    const float duration = spec.time;
    float position = 1.0f;  // progress through the current leg, 0..1
    bool ended = false;
    // Ends at once for looping styles too, and keeps the divisions below away from zero.
    if (duration <= 0.0f) {
        ended = true;
    } else if (spec.loop == ArgLoop::None) {
        // Summed frame times can stop a hair short of the duration; the tolerance ends the tween
        // now instead of a frame later.
        ended = tween.elapsed >= static_cast<double>(duration) - kMediaEndTolerance;
        position = static_cast<float>(std::min(tween.elapsed / duration, 1.0));
    } else {
        // With a duration of 2, elapsed 3.5 gives 1.75 cycles: whole is 1 and position 0.75. A
        // ping-pong tween is then on its way back, as whole is odd, and position becomes 0.25.
        const float cycles = static_cast<float>(tween.elapsed / duration);
        const float whole = std::floor(cycles);
        position = cycles - whole;
        if (spec.loop == ArgLoop::PingPong && static_cast<long long>(whole) % 2 == 1) {
            position = 1.0f - position;
        }
    }
    // Easing comes after the mirroring, so the way back retraces the same curve in reverse. An
    // ended tween skips the curve and takes exactly 1.
    const float eased = ended ? 1.0f : evaluateEase(spec.ease, position);
    Vector3 value = tween.kind == Kind::Move ? argTweenPosition(tween.from, spec, eased)
                                             : argTweenEuler(tween.from, spec, eased);
    // Axes the table does not name keep whatever they hold now, also if others moved them.
    Transform& transform = tween.target->transform();
    const Vector3 current = readPose(transform, tween.kind, spec.isLocal);
    value = {spec.x ? value.x : current.x, spec.y ? value.y : current.y,
             spec.z ? value.z : current.z};
    writePose(transform, tween.kind, spec.isLocal, value);
    return ended;
}

void ArgTweens::update(float dt) {
    // Index loop: a write may not add tweens, but stay safe against it all the same.
    for (std::size_t i = 0; i < running_.size();) {
        Running& tween = running_[i];
        GameObject* object = tween.target.get();
        if (object == nullptr) {
            // Erasing moves the next tween into index i, so i stays put; advancing it would skip
            // that tween for a frame.
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Neither the delay nor the elapsed time advances while the object is inactive, so the
        // tween resumes where it paused.
        if (!object->activeInHierarchy()) {
            ++i;
            continue;
        }
        float step = dt;
        if (tween.delayLeft > 0.0f) {
            tween.delayLeft -= step;
            if (tween.delayLeft > kMediaEndTolerance) {
                ++i;
                continue;
            }
            // Time beyond the delay counts towards the tween: a delay of 0.1 with a step of 0.25
            // leaves -0.15, so the tween advances by 0.15 in this same frame.
            step = std::max(0.0f, -tween.delayLeft);
            tween.delayLeft = 0.0f;
        }
        if (!tween.started) {
            tween.started = true;
            // Read once, after the delay, so movement during the delay is included in the start
            // pose.
            tween.from = readPose(object->transform(), tween.kind, tween.spec.isLocal);
        }
        tween.elapsed += step;
        if (apply(tween)) {
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace engine
