/*
 * Keeps the pending calls in one vector ordered by sequence number and runs the due ones once per
 * frame. Scheduling stamps each call with its due time, its repeat rate and the current frame.
 * runDue() first collects the sequence numbers of the due calls, then looks each one up again
 * before running it, because a called method may schedule or cancel calls and so change the vector
 * in the middle of the pass.
 */
#include "engine/core/delayed_calls.h"

#include <algorithm>

#include "engine/core/routine.h"

namespace engine {

DelayedCalls::DelayedCalls(std::unique_ptr<Context> context) : context_(std::move(context)) {}

DelayedCalls::~DelayedCalls() = default;

void DelayedCalls::invoke(Component& target, std::string_view method, float delaySeconds) {
    // A rate of 0 marks a call that runs once.
    schedule(target, method, delaySeconds, 0.0);
}

void DelayedCalls::invokeRepeating(Component& target, std::string_view method, float delaySeconds,
                                   float rateSeconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rateSeconds > 0.0f)) {
        context_->logError("Repeating call '" + std::string(method) +
                           "' needs a positive repeat rate; it was not scheduled");
        return;
    }
    schedule(target, method, delaySeconds, rateSeconds);
}

void DelayedCalls::schedule(Component& target, std::string_view method, float delaySeconds,
                            double rate) {
    context_->checkMainThread("Invoke");
    Call call;
    // Numbers only grow and new calls go at the end, so calls_ stays sorted by sequence; find()
    // depends on that for its binary search.
    call.sequence = nextSequence_++;
    call.target = &target;
    call.method = std::string(method);
    // A negative delay behaves as zero: the next frame's pass.
    call.due = context_->gameTime() + std::max(0.0, static_cast<double>(delaySeconds));
    call.rate = rate;
    // runDue() takes only calls stamped with an earlier frame, which keeps a zero delay from
    // running in the frame that scheduled it.
    call.frame = context_->frameCount();
    calls_.push_back(std::move(call));
}

void DelayedCalls::cancel(const Component& target, std::string_view method) {
    context_->checkMainThread("CancelInvoke");
    std::erase_if(calls_, [&](const Call& c) { return c.target == &target && c.method == method; });
}

void DelayedCalls::cancelAll(const Component& target) {
    std::erase_if(calls_, [&](const Call& c) { return c.target == &target; });
}

void DelayedCalls::clear() {
    calls_.clear();
}

bool DelayedCalls::isInvoking(const Component& target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.target == &target && c.method == method; });
}

bool DelayedCalls::isInvoking(const Component& target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.target == &target; });
}

std::vector<DelayedCalls::Call>::iterator DelayedCalls::find(std::uint64_t sequence) {
    const auto it = std::lower_bound(calls_.begin(), calls_.end(), sequence,
                                     [](const Call& c, std::uint64_t s) { return c.sequence < s; });
    return it != calls_.end() && it->sequence == sequence ? it : calls_.end();
}

void DelayedCalls::runDue() {
    const std::int64_t frame = context_->frameCount();
    const double now = context_->gameTime();

    // Pick the due calls first: calls scheduled while this pass runs wait for a later frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Call& call : calls_) {
        if (call.frame < frame && clockAdvancedBy(call.due, now, 0.0)) {
            due.emplace_back(call.due, call.sequence);
        }
    }
    // Pairs compare by due time first, then by sequence: (2.0, 5), (1.5, 9), (2.0, 3) run as 9, 3,
    // 5.
    std::sort(due.begin(), due.end());

    for (const auto& [dueTime, sequence] : due) {
        auto it = find(sequence);
        if (it == calls_.end()) {
            continue;  // cancelled by an earlier call of this pass
        }
        Component& target = *it->target;
        // Copied because the entry may be erased just below, or moved when the called method
        // schedules something.
        const std::string method = it->method;
        if (it->rate > 0.0) {
            // Counts from the previous due time, not from now, so late frames cause no drift. With
            // due 1.0, rate 0.5 and now 2.2 the next due time is 1.5, and missed calls are made up
            // one per frame. Updating before the call lets the method cancel itself.
            it->due += it->rate;
            it->frame = frame;
        } else {
            calls_.erase(it);
        }
        bool called = false;
        try {
            called = context_->call(target, method);
        } catch (...) {
            context_->reportException(method, &target, std::current_exception());
        }
        if (!called) {
            // Unknown method or a throw: a repeating call is dropped too.
            if (auto again = find(sequence); again != calls_.end()) {
                calls_.erase(again);
            }
        }
    }
}

}  // namespace engine
