#pragma once

namespace engine {

// A module of the engine (physics, media) that runs at fixed points of the frame. Register
// with Engine::addSystem; systems run in the order they were added.
struct EngineSystem {
    virtual ~EngineSystem() = default;
    // Frame step 2: read input for this frame.
    virtual void onInput() {}
    // Inside each physics step, after the components' FixedUpdate: simulate.
    virtual void onPhysicsStep(float /*fixedDt*/) {}
    // After the simulation of each step: raise contact and trigger callbacks.
    virtual void onAfterPhysicsStep() {}
    // Frame step 10: tweens, animation events, navigation (dt is game time, realDt real time).
    virtual void onTweens(float /*dt*/, float /*realDt*/) {}
    // After the late updates, before the end-of-frame destroys (mesh rebuilds and the like).
    virtual void onLateFrame() {}
    // At the end of the frame, after the destroys and any scene change.
    virtual void onEndOfFrame() {}
    // The engine is shutting down; every object is still alive.
    virtual void onShutdown() {}
};

}  // namespace engine
