/*
 * Forwards a component's requests to the engine subsystems that hold the matching state: enabling
 * goes to the world, routines to the scheduler, and calls by name to the delayed-call list. Every
 * path starts at the owning object, which leads to the engine. object_ starts out null, so none of
 * these calls work from a component's constructor.
 */
#include "engine/core/component.h"

#include "engine/core/delayed_calls.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const {
    return object_->engine();
}

Transform& Component::transform() const {
    return object_->transform();
}

// Setting the current value again stops here, so the world sees real changes only. The flag is not
// written here; that is left to the world, which is a friend of this class.
void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    engine().world().setEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    // A destroy that is merely pending is not checked, so the result can stay true until the
    // destruction has run.
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view("Component");
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().routines().start(*this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name, MethodArg arg) {
    // Before the name lookup, so a wrong thread is reported as such and builds no routine.
    engine().checkMainThread("StartRoutine");
    std::optional<Routine> routine = engine().registry().makeRoutine(*this, name, arg);
    // An unknown routine name yields an empty handle, not an exception.
    if (!routine) {
        return {};
    }
    // The name goes along with the routine so that StopRoutine(name) has something to match; the
    // overload taking a Routine passes none.
    return engine().routines().start(*this, std::move(*routine), name);
}

void Component::StopRoutine(RoutineHandle& routine) {
    engine().routines().stop(routine);
}

void Component::StopRoutine(std::string_view name) {
    engine().routines().stop(*this, name);
}

void Component::StopAllRoutines() {
    engine().routines().stopAllOnHost(*this);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    engine().delayedCalls().invoke(*this, method, delaySeconds);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float rateSeconds) {
    engine().delayedCalls().invokeRepeating(*this, method, delaySeconds, rateSeconds);
}

void Component::CancelInvoke(std::string_view method) {
    engine().delayedCalls().cancel(*this, method);
}

void Component::CancelInvoke() {
    engine().delayedCalls().cancelAll(*this);
}

bool Component::IsInvoking(std::string_view method) const {
    return engine().delayedCalls().isInvoking(*this, method);
}

}  // namespace engine
