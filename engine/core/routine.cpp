/*
 * Runs coroutines step by step on one thread, each held in a shared entry that owns its frame. A
 * co_await stores the wait in the promise and suspends; afterSegment then stamps when the wait
 * began, and the frame or physics pass resumes the routine once it is over. Ending a routine
 * destroys its frame at once but leaves its entry in the list. Entries are erased by compact when
 * no pass or resume is active, because the passes walk the list by index while routines may start
 * and stop others.
 */
#include "engine/core/routine.h"

#include <algorithm>

namespace engine {

namespace detail {
// Owned by the scheduler's list, while handles and waiting routines keep weak pointers. The frame
// is set until finish clears it, so the destructor cannot destroy it a second time.
struct RoutineEntry {
    std::coroutine_handle<Routine::promise_type> frame;
    Component* host = nullptr;
    const GameObject* object = nullptr;
    std::string name;
    std::int64_t waitFrame = 0;  // the frame the current wait began
    double waitSince = 0.0;      // the wait's clock reading when it began
    // Value of the scheduler's step counter when the wait began.
    std::uint64_t waitPhysicsStep = 0;
    bool running = false;        // inside a resume right now
    bool stopRequested = false;  // stopped while running: ends at its next wait
    bool finished = false;

    ~RoutineEntry() {
        if (frame) {
            frame.destroy();
        }
    }
};
}  // namespace detail

using detail::RoutineEntry;
using Kind = detail::RoutineWait::Kind;

bool RoutineHandle::running() const {
    const auto entry = entry_.lock();
    // A finished entry can stay in the list until the next compaction, so a successful lock alone
    // does not mean that the routine is running.
    return entry && !entry->finished;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

RoutineScheduler::RoutineScheduler(std::unique_ptr<Context> context)
    : context_(std::move(context)) {}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineHandle RoutineScheduler::start(Component& host, Routine routine, std::string_view name) {
    context_->checkMainThread("StartRoutine");
    if (!routine.valid()) {
        context_->logError("Cannot start an empty routine on " + context_->describe(host));
        return {};
    }
    if (!context_->canHost(host)) {
        // Dropping `routine` here destroys its unstarted frame.
        context_->logError("Routine " +
                           std::string(name.empty() ? "" : "'" + std::string(name) + "' ") +
                           "could not be started because " + context_->describe(host) +
                           " is inactive or destroyed");
        return {};
    }
    auto entry = std::make_shared<RoutineEntry>();
    // Ownership of the frame moves to the entry, and the parameter's destructor then finds nothing
    // to destroy.
    entry->frame = routine.release();
    entry->host = &host;
    entry->object = context_->objectOf(host);
    entry->name = std::string(name);
    // Listed before the first segment runs, so that stop calls and counts made inside that segment
    // include this routine.
    entries_.push_back(entry);
    resume(entry);
    // A body that ended without suspending gives a handle that was set but is no longer running.
    return RoutineHandle(entry);
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    context_->checkMainThread("StopRoutine");
    if (auto entry = handle.entry_.lock()) {
        stopEntry(*entry);
    }
}

void RoutineScheduler::stop(const Component& host, std::string_view name) {
    context_->checkMainThread("StopRoutine");
    // Stopping destroys the routine's locals, whose destructors may start routines and reallocate
    // the list. Hence the index, the size read afresh on each turn and the copied pointer. An
    // empty name matches the routines started without one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto entry = entries_[i];
        if (entry->host == &host && entry->name == name) {
            stopEntry(*entry);
        }
    }
}

void RoutineScheduler::stopAllOnHost(const Component& host) {
    context_->checkMainThread("StopAllRoutines");
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto entry = entries_[i];
        if (entry->host == &host) {
            stopEntry(*entry);
        }
    }
}

void RoutineScheduler::stopAllOnObject(const GameObject& object) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto entry = entries_[i];
        // Compares the pointer stored at start, so the host component need not be consulted.
        if (entry->object == &object) {
            stopEntry(*entry);
        }
    }
}

void RoutineScheduler::stopAll() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto entry = entries_[i];
        stopEntry(*entry);
    }
    // When called from inside a routine, a pass may be holding an index into the list, so the
    // erasing is left to that pass.
    if (passDepth_ == 0) {
        compact();
    }
}

void RoutineScheduler::resumeFrame() {
    // Sampled once, so all waits in this pass are measured against the same moment.
    const std::int64_t frame = context_->frameCount();
    const double gameNow = context_->gameTime();
    const double realNow = context_->realTime();
    ++passDepth_;
    // Routines started during the pass are not looked at: their waits began this frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *entries_[i];
        // A wait begun in frame 10 is first looked at in frame 11. This also keeps a second pass
        // in the same frame from resuming a routine twice.
        if (entry.finished || entry.running || entry.waitFrame >= frame) {
            continue;
        }
        bool over = false;
        try {
            over = waitOver(entry, frame, gameNow, realNow);
        } catch (...) {
            // A throwing condition ends its own routine, and the pass goes on with the others.
            context_->reportException("routine " + entry.name + " wait condition", entry.host,
                                      std::current_exception());
            finish(entry);
            continue;
        }
        if (over) {
            // resume takes its argument by reference, and a routine started inside it may
            // reallocate the list, so a copy is passed instead of the list element.
            const auto keep = entries_[i];
            resume(keep);
        }
    }
    --passDepth_;
    if (passDepth_ == 0) {
        compact();
    }
}

void RoutineScheduler::resumeAfterPhysicsStep() {
    // Counted up before the loop: a wait stamped 4 is resumed when the counter reaches 5, and if
    // the routine waits again it is stamped 5 and holds until 6. Frames are not compared, so
    // several steps in one frame can each resume it.
    const std::uint64_t step = ++physicsStep_;
    ++passDepth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *entries_[i];
        if (!entry.finished && !entry.running && entry.frame &&
            entry.frame.promise().wait.kind == Kind::PhysicsStep && entry.waitPhysicsStep < step) {
            const auto keep = entries_[i];
            resume(keep);
        }
    }
    --passDepth_;
    if (passDepth_ == 0) {
        compact();
    }
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return !e->finished; }));
}

std::size_t RoutineScheduler::runningCount(const Component& host) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const auto& e) { return !e->finished && e->host == &host; }));
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineEntry>& entry) {
    // A coroutine may be destroyed only while suspended, so this flag makes stopEntry put off a
    // stop that comes from inside the segment. The raised depth likewise holds off compaction.
    // Exceptions from the body are stored in the promise, so both are restored afterwards.
    entry->running = true;
    ++passDepth_;
    entry->frame.resume();
    --passDepth_;
    entry->running = false;
    afterSegment(*entry);
}

void RoutineScheduler::afterSegment(RoutineEntry& entry) {
    auto& promise = entry.frame.promise();
    // Checked before the stop request, so an exception is reported even if the routine was stopped
    // during its last segment. The promise lives in the frame and must not be used after finish.
    if (entry.frame.done()) {
        if (promise.error) {
            context_->reportException(entry.name.empty() ? "routine" : "routine " + entry.name,
                                      entry.host, promise.error);
        }
        finish(entry);
        return;
    }
    if (entry.stopRequested) {
        finish(entry);
        return;
    }
    entry.waitFrame = context_->frameCount();
    entry.waitPhysicsStep = physicsStep_;
    switch (promise.wait.kind) {
        case Kind::GameSeconds:
            // Read now rather than taken from the start of the pass, so the wait runs from the
            // moment the routine suspended.
            entry.waitSince = context_->gameTime();
            break;
        case Kind::RealSeconds:
            entry.waitSince = context_->realTime();
            break;
        default:
            break;
    }
}

bool RoutineScheduler::waitOver(const RoutineEntry& entry, std::int64_t, double gameNow,
                                double realNow) const {
    const auto& wait = entry.frame.promise().wait;
    switch (wait.kind) {
        case Kind::NextFrame:
            return true;
        case Kind::GameSeconds:
            // With the tolerance, a one-second wait begun at 5.0 is over from 5.99999 on.
            return clockAdvancedBy(entry.waitSince, gameNow, wait.seconds);
        case Kind::RealSeconds:
            return clockAdvancedBy(entry.waitSince, realNow, wait.seconds);
        case Kind::Condition:
            // Calling an empty std::function would throw, so a missing condition counts as met.
            return !wait.condition || wait.condition();
        case Kind::PhysicsStep:
            // Left to resumeAfterPhysicsStep; the frame pass must not end this wait.
            return false;
        case Kind::RoutineEnd: {
            const auto other = wait.other.lock();
            // An expired pointer means the entry was erased after ending. If the other routine
            // stands earlier in the list and ends in this pass, the waiter can resume in the same
            // pass; if it stands later, the waiter goes on in a later frame.
            return !other || other->finished;
        }
    }
    return false;
}

void RoutineScheduler::stopEntry(RoutineEntry& entry) {
    if (entry.finished) {
        return;
    }
    if (entry.running) {
        // Acted on in afterSegment at the next real suspension. Awaiting a routine that has
        // already ended does not suspend, so the body runs on past it.
        entry.stopRequested = true;
        return;
    }
    finish(entry);
}

void RoutineScheduler::finish(RoutineEntry& entry) {
    entry.finished = true;
    // Destroying the frame runs the destructors of the routine's locals, which may call back
    // into the scheduler; the entry is already marked finished.
    if (auto frame = std::exchange(entry.frame, {})) {
        // The entry's own handle was emptied first, so a nested stop or the entry's destructor
        // cannot destroy this frame again.
        frame.destroy();
    }
}

void RoutineScheduler::compact() {
    // Call this only at depth zero, since erasing shifts the indexes that a pass relies on.
    // Finished entries have no frame left, so no routine code runs during the erase.
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
}

}  // namespace engine
