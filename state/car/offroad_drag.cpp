/*
 * Adds offroadValue / 5 / ability to defaultDrag: 0.05, 1 and 2 give 0.15.
 */
#include "state/car/offroad_drag.h"

float OffroadDrag(float defaultDrag, float offroadValue, float offroadAbility) {
    const float ability = offroadAbility > 0.0f ? offroadAbility : 1.0f;
    return defaultDrag + offroadValue / 5.0f / ability;
}
