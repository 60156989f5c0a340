/*
 * Schedules the object's delayed destruction as soon as it wakes.
 */
#include "state/behaviours/timed_destroyer.h"

#include "engine/core/engine.h"

void TimedDestroyer::Awake() {
    engine().destroy(gameObject(), time);
}

void TimedDestroyerMultiple::Awake() {
    engine().destroy(gameObject(), time);
}
