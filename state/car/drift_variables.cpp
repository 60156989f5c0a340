/*
 * Derives the drift flag from slip beyond 0.25 to either side, and the steering angle from the
 * previous flag.
 */
#include "state/car/drift_variables.h"

#include <cmath>

DriftVariablesState NextDriftVariables(bool wasDrifting, float speed, float rearRightSidewaysSlip) {
    DriftVariablesState next;
    next.driftAngle = speed > 1.0f && wasDrifting ? rearRightSidewaysSlip * 0.75f : 0.0f;
    next.driftingNow = std::fabs(rearRightSidewaysSlip) > 0.25f;
    return next;
}
