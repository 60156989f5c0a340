#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/base/device.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/base/memory.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/scenes.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

class RoutineScheduler;
class DelayedCalls;
class Dispatcher;

struct EngineConfig {
    // Holds build.json, scenes/<Name>.json and resources/<path>.json. May be empty (no content).
    std::filesystem::path contentDir;
    // Where the preferences and the game's files live; empty = in-memory preferences and a
    // data directory that is never written.
    std::filesystem::path dataDir;
    // Scene names in build order; empty = read contentDir/build.json.
    std::vector<std::string> buildList;
    // Called with the registry before anything is loaded (engine modules, game libraries).
    std::vector<std::function<void(ComponentRegistry&)>> registrations;
    // null: the production memory control.
    std::shared_ptr<MemoryControl> memory;
    std::uint32_t randomSeed = 12345u;
    // Called with the engine's log before anything is read (the preferences, build.json), so
    // errors of start-up already reach wherever the caller sends the log.
    std::function<void(Log&)> connectLog;
};

// The running engine: owns the world of objects, the clocks, the content, the services, and
// runs the frame. One engine is current at a time (the last constructed one).
//
// Frame order (runFrame):
//   1 clocks, 2 input, 3 dispatcher, 4 start pass, 5 physics steps (each: FixedUpdate, system
//   simulation, contact callbacks, routines waiting for the step), 6 start pass, 7 Update,
//   8 due delayed calls, 9 routines, 10 tweens, 11 LateUpdate (then systems' late frame),
//   12 end of frame: due timed destroys, deferred destroys, then a pending scene load.
class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Throws EngineError when no engine exists.
    static Engine& current();
    static Engine* currentOrNull();

    Log& log() { return log_; }
    Prefs& prefs() { return *prefs_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    DeviceInfo& device() { return device_; }
    ScreenInfo& screen() { return screen_; }
    ApplicationInfo& application() { return application_; }
    MemoryControl& memory() { return *memory_; }
    Files& files() { return files_; }
    ComponentRegistry& registry() { return registry_; }
    Resources& resources() { return *resources_; }
    Scenes& scenes() { return *scenes_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return *routines_; }
    DelayedCalls& delayedCalls() { return *delayedCalls_; }
    Dispatcher& dispatcher() { return *dispatcher_; }
    World& world() { return *world_; }
    const EngineConfig& config() const { return config_; }

    // Runs the startup hooks, then loads build index 0 at once. False when the build is empty.
    bool start();
    // Runs once inside start(), before the first scene's objects are created.
    void addStartupHook(std::function<void()> hook);
    // Runs in the destructor, before any object is destroyed (resets of game statics).
    void addShutdownHook(std::function<void()> hook);

    void runFrame(float realDeltaSeconds);
    void addSystem(std::shared_ptr<EngineSystem> system);
    // The first added system of type T, or nullptr (physics components find their world here).
    template <class T>
    T* findSystem() const {
        for (const auto& system : systems_) {
            if (auto* found = dynamic_cast<T*>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // The system of type T, made (from this engine when it takes one) and added the first time
    // it is asked for.
    template <class T>
    T& findOrAddSystem() {
        if (T* found = findSystem<T>()) {
            return *found;
        }
        std::shared_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            made = std::make_shared<T>(*this);
        } else {
            made = std::make_shared<T>();
        }
        T& ref = *made;
        addSystem(std::move(made));
        return ref;
    }

    // --- objects ---
    // A new empty, active object at the root of the active scene.
    GameObject& createObject(std::string name);
    // A deep copy of a template or live object and its subtree. References inside the source
    // point into the copy; outside references and assets are shared. The copy keeps the
    // source's name. If it ends up active, Awake and OnEnable of its components run inside the
    // call (Start comes later).
    GameObject& instantiate(const GameObject& source);
    // Under `parent`, keeping the source's local pose.
    GameObject& instantiate(const GameObject& source, Transform& parent);
    // At a world pose.
    GameObject& instantiate(const GameObject& source, const Vector3& position,
                            const Quaternion& rotation);
    GameObject& instantiate(const GameObject& source, const Vector3& position,
                            const Quaternion& rotation, Transform& parent);

    // Destruction happens at the end of the frame (or after `delaySeconds` of game time, which
    // holds at time scale 0). Until then the target stays readable and its handles live.
    // Destroying an empty or dead handle, or destroying twice, does nothing.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component, float delaySeconds = 0.0f);
    template <class T>
    void destroy(const Handle<T>& handle, float delaySeconds = 0.0f) {
        if (T* target = handle.get()) {
            destroy(*target, delaySeconds);
        }
    }
    void destroy(Transform& transform, float delaySeconds = 0.0f);
    // The object's root and its subtree survive scene loads (a non-root object warns and keeps
    // its root).
    void keepAcrossLoads(GameObject& object);

    // --- queries over the loaded scenes (kept objects first, then scene order, run-time
    // creations last; templates never) ---
    template <class T>
    Handle<T> findObjectOfType(bool includeInactive = false) const {
        Handle<T> found;
        world_->visitScene(includeInactive, [&](const GameObject& o) {
            found = o.component<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<Handle<T>> findObjectsOfType(bool includeInactive = false) const {
        std::vector<Handle<T>> out;
        world_->visitScene(includeInactive, [&](const GameObject& o) {
            for (auto& h : o.components<T>()) {
                out.push_back(std::move(h));
            }
            return true;
        });
        return out;
    }
    // Active objects only.
    Handle<GameObject> findWithTag(std::string_view tag) const;
    std::vector<Handle<GameObject>> findAllWithTag(std::string_view tag) const;
    Handle<GameObject> findByName(std::string_view name) const;
    // A path of names from a root, "Canvas/Garage/DriveButton", active or not.
    Handle<GameObject> findPath(std::string_view path) const;

    // --- application ---
    // OnApplicationPause(paused) on the components of active objects; going to the background
    // also saves the preferences.
    void applicationPause(bool paused);
    bool paused() const { return paused_; }
    // OnApplicationQuit on active objects, save the preferences, then destroy everything.
    void applicationQuit();
    bool quitDone() const { return quitDone_; }

    // Logs an exception thrown by a callee (naming the exception, the component type, its
    // object and the callback); the dispatch point then goes on with the next callee.
    void reportCallbackException(std::string_view callback, const Component* component,
                                 std::exception_ptr error);
    // Runs fn inside the catch-all of reportCallbackException.
    template <class F>
    void isolated(std::string_view callback, const Component* component, F&& fn) {
        try {
            fn();
        } catch (...) {
            reportCallbackException(callback, component, std::current_exception());
        }
    }

    // Engine calls from another thread log an error and throw EngineError.
    void checkMainThread(std::string_view what) const;
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // "Type on 'Object'" for log lines.
    static std::string describe(const Component& component);

  private:
    void physicsSteps();
    void endOfFrame();
    // Each hook isolated: a throwing one is logged and the next still runs.
    void runHooks(const std::vector<std::function<void()>>& hooks, std::string_view kind);

    EngineConfig config_;
    std::thread::id mainThread_;
    Log log_;
    Time time_;
    DeviceInfo device_;
    ScreenInfo screen_;
    ApplicationInfo application_;
    Random random_;
    Files files_;
    std::unique_ptr<Prefs> prefs_;
    std::shared_ptr<MemoryControl> memory_;
    ComponentRegistry registry_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<DelayedCalls> delayedCalls_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;
    std::vector<std::function<void()>> startupHooks_;
    std::vector<std::function<void()>> shutdownHooks_;
    double physicsAccumulator_ = 0.0;
    bool paused_ = false;
    bool quitDone_ = false;
    bool started_ = false;
};

}  // namespace engine
