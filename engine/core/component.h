#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/method_arg.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Routine;
class RoutineHandle;
struct ComponentType;

// Base of every component, engine and game alike. A component belongs to one GameObject for its
// whole life; the engine owns it and game code keeps Handle<T> to it.
//
// Lifecycle, in the order the engine calls it (override what you need):
//   Awake        once, when the object first becomes active in hierarchy (enabled or not);
//   OnEnable     right after Awake when enabled, and whenever it becomes active and enabled;
//   Start        once, before its first physics step and first update, never inside the call
//                that created it;
//   FixedUpdate  each physics step; Update each frame; LateUpdate after every Update of the
//                frame (these three only while active and enabled);
//   OnDisable    when it stops being active and enabled, and before OnDestroy;
//   OnDestroy    last, at the end of the frame of the destroy, only if Awake ran.
// A disabled component still receives messages, delayed calls, routine resumes, trigger and
// collision events, and pause / quit.
class Component : public Tracked {
  public:
    Component() = default;
    ~Component() override;

    Engine& engine() const;
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once its destruction ran (readable from its own OnDestroy and through old pointers
    // kept by engine code during the frame).
    bool destroyed() const { return destroyed_; }
    // True from the destroy call until the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    std::string_view typeName() const;
    const ComponentType& type() const { return *type_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // true going to the background, false on return.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines hosted on this component. The first segment runs inside the call.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string_view name, MethodArg arg = {});
    void StopRoutine(RoutineHandle& routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // Calls of a registered method by name after a delay in game seconds.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float rateSeconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

  private:
    friend class World;
    friend class GameObject;

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    // Lifecycle state kept by the world.
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::uint8_t listed_ = 0;  // bit per frame pass list it sits in
    // Execution order: class priority, then object creation order, then attachment order.
    std::int64_t objectOrder_ = 0;
    int indexOnObject_ = 0;
};

}  // namespace engine
