#pragma once

// The car's drift state, read from the rear-right wheel's sideways slip each physics step.
struct DriftVariablesState {
    float driftAngle = 0.0f;   // added to the front wheels' steering
    bool driftingNow = false;  // the scoring and the handbrake's release read it
};

// The next step's state. The counter-steer angle only follows a drift that was already under
// way in the previous step, so one slipping step does not kick the steering.
DriftVariablesState NextDriftVariables(bool wasDrifting, float speed, float rearRightSidewaysSlip);
