#pragma once

// The engine and clutch model of the car, one physics step at a time. Speeds are in km/h,
// revolutions in rpm, inputs in 0..1.

// How much the driven wheels pull the engine along: (1 - clutch) x their mean speed in the
// driving direction as a share of the gear's top speed.
float WheelDriveFactor(float clutchInput, float leftWheelSpeed, float rightWheelSpeed,
                       int direction, float gearTopSpeed);

// The unsmoothed engine revolutions: they chase the target set by gas, idle and the wheels at
// most engineInertia x 100 rpm per step, and die with the fuel.
float StepRawEngineRpm(float rawEngineRPM, float maxEngineRPM, float engineInertia, float gasInput,
                       float clutchInput, float idleInput, float wheelFactor, float fuelInput);

// The shown revolutions follow the raw ones, faster the higher they are (5 to 50 times the step).
float SmoothEngineRpm(float engineRPM, float rawEngineRPM, float maxEngineRPM, float fixedDt);

// The idle throttle that holds the engine near its minimum revolutions.
float IdleInput(bool engineRunning, float engineRPM, float minEngineRPM);

// Where the clutch heads this step (1 = disengaged). In first gear a launch margin keeps it open
// until the car has had a quarter second of gas; then it bites as the rear wheels gain speed.
float ClutchTarget(int currentGear, bool useClutchMarginAtFirstGear, float launched, float gasInput,
                   float clutchInertia, float rearWheelSpeed, float firstGearTargetSpeed,
                   bool changingGear);

// One step of the clutch towards its target; held open while the rev limiter cuts, the handbrake
// is pulled or neutral is held.
float StepClutch(float clutchInput, float target, float fixedDt, bool cutGas, float handbrakeInput,
                 bool neutralHeld);

// The rev limiter's latch: cut at 1.05 x the limit, release below the limit, hold between.
bool RevLimiterCut(bool cutGas, bool useRevLimiter, float engineRPM, float maxEngineRPM);
