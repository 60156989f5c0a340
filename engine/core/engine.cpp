/*
 * Owns the engine's subsystems, fixes the order in which they are created and torn down, and
 * drives them through each frame. runFrame() advances the clocks first and then passes control
 * through input, posted work, physics, updates, delayed calls, routines and late updates, with
 * destruction and scene work at the very end. Object creation and lookup are handed to the world,
 * and exceptions from systems and hooks are logged so that one failure does not stop the rest. The
 * thread that constructs the engine becomes its main thread.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/delayed_calls.h"
#include "engine/core/dispatcher.h"
#include "engine/core/routine.h"

namespace engine {

namespace {

// The one process-wide pointer of the engine: the engine that is running.
Engine* gCurrent = nullptr;

// Accepts either a plain array of names or an object with a "scenes" array. Problems with the file
// are logged and give an empty or shorter list, while an empty content directory gives an empty
// list without any message.
std::vector<std::string> readBuildList(const std::filesystem::path& contentDir, Log& log) {
    if (contentDir.empty()) {
        return {};
    }
    const std::filesystem::path file = contentDir / "build.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        log.error("build.json is missing from " + contentDir.string() + "; no scenes to load");
        return {};
    }
    std::vector<std::string> names;
    try {
        Json json = parseJson(readWholeFile(file));
        if (json.is_object() && json.contains("scenes")) {
            json = json["scenes"];
        }
        if (!json.is_array()) {
            throw JsonError("expected an array of scene names");
        }
        for (const Json& name : json) {
            if (name.is_string()) {
                names.push_back(name.get<std::string>());
            } else {
                // A bad entry is left out and later scenes move up: ["A", 3, "B"] gives A index 0
                // and B index 1.
                log.error("build.json: scene names are strings, not " + jsonExcerpt(name));
            }
        }
    } catch (const std::exception& e) {
        log.error(std::string("build.json: ") + e.what());
    }
    return names;
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      mainThread_(std::this_thread::get_id()),
      random_(config_.randomSeed),
      files_(config_.dataDir),
      registry_(log_) {
    // Set before anything else in the body, so code that runs during construction can already use
    // current(). If another engine is constructed later, it takes over the pointer.
    gCurrent = this;
    // The log is connected before the subsystems exist so that their startup messages, such as a
    // missing build.json, reach the listener.
    if (config_.connectLog) {
        config_.connectLog(log_);
    }
    prefs_ = config_.dataDir.empty() ? std::make_unique<Prefs>(log_)
                                     : std::make_unique<Prefs>(log_, config_.dataDir);
    memory_ = config_.memory ? config_.memory : std::make_shared<ProcessMemoryControl>();
    world_ = std::make_unique<World>(*this);
    resources_ = std::make_unique<Resources>(*this, config_.contentDir);
    // A build list in the config takes precedence, and build.json is then not read at all.
    std::vector<std::string> build =
        config_.buildList.empty() ? readBuildList(config_.contentDir, log_) : config_.buildList;
    scenes_ = std::make_unique<Scenes>(*this, std::move(build));
    routines_ = std::make_unique<RoutineScheduler>(*this);
    delayedCalls_ = std::make_unique<DelayedCalls>(*this);
    dispatcher_ = std::make_unique<Dispatcher>(*this);
    // Registrations come last, when every subsystem has been created.
    for (const auto& registration : config_.registrations) {
        registration(registry_);
    }
}

// Shutdown hooks and systems go first, while the world and its objects are still there to be used.
Engine::~Engine() {
    runHooks(shutdownHooks_, "Shutdown");
    for (const auto& system : systems_) {
        try {
            system->onShutdown();
        } catch (const std::exception& e) {
            log_.exception(std::string("Engine system shutdown failed: ") + e.what());
        }
    }
    // Objects are destroyed while the routine, delayed-call and dispatcher services still exist,
    // because OnDestroy code may call them. The calls that follow then discard whatever is left or
    // was newly queued.
    world_->destroyAll();
    routines_->stopAll();
    delayedCalls_->clear();
    dispatcher_->clear();
    resources_->clear();
    systems_.clear();
    // The subsystems are released in the reverse of the order in which the constructor made them,
    // with the world last.
    dispatcher_.reset();
    delayedCalls_.reset();
    routines_.reset();
    scenes_.reset();
    resources_.reset();
    world_.reset();
    // Clears the pointer only if it still refers to this engine, so a newer one stays current.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Engine& Engine::current() {
    if (!gCurrent) {
        throw EngineError("No engine is running.");
    }
    return *gCurrent;
}

Engine* Engine::currentOrNull() {
    return gCurrent;
}

bool Engine::start() {
    checkMainThread("start");
    if (!started_) {
        // Set before the hooks run, so startup hooks run only once, even if start() is called
        // again or from within a hook.
        started_ = true;
        runHooks(startupHooks_, "Startup");
    }
    if (scenes_->sceneCount() == 0) {
        log_.error("The build list is empty; there is no first scene to load.");
        return false;
    }
    // Scene 0 is the first entry of the build list; the check above makes sure that it exists.
    return scenes_->loadNow(0);
}

// Each hook has its own try block, so a failing one is logged and the next still runs.
void Engine::runHooks(const std::vector<std::function<void()>>& hooks, std::string_view kind) {
    for (const auto& hook : hooks) {
        try {
            hook();
        } catch (const std::exception& e) {
            log_.exception(std::string(kind) + " hook failed: " + e.what());
        } catch (...) {
            log_.exception(std::string(kind) + " hook failed: unknown exception");
        }
    }
}

void Engine::addStartupHook(std::function<void()> hook) {
    startupHooks_.push_back(std::move(hook));
}

void Engine::addShutdownHook(std::function<void()> hook) {
    shutdownHooks_.push_back(std::move(hook));
}

void Engine::addSystem(std::shared_ptr<EngineSystem> system) {
    // Null systems are refused here, which lets forSystems dereference each entry without a check.
    if (system) {
        systems_.push_back(std::move(system));
    }
}

template <class F>
static void forSystems(std::vector<std::shared_ptr<EngineSystem>>& systems, Log& log,
                       const char* hook, F&& call) {
    // By index, holding each system: a callee may add a system (physics installs itself when
    // the first physics component appears), which would invalidate iterators.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // The copy keeps the system alive even if the vector reallocates during the call. The size
        // is read again each round, so a system added by a callee still gets this same hook.
        const std::shared_ptr<EngineSystem> system = systems[i];
        try {
            call(*system);
        } catch (const std::exception& e) {
            log.exception(std::string("Engine system failed in ") + hook + ": " + e.what());
        } catch (...) {
            log.exception(std::string("Engine system failed in ") + hook);
        }
    }
}

// The order of the steps is a contract for game code. For example, a delayed call scheduled during
// the update pass carries this frame's number, so the delayed-call step right after it leaves it
// for a later frame.
void Engine::runFrame(float realDeltaSeconds) {
    checkMainThread("runFrame");
    // 1. Clocks.
    time_.beginFrame(realDeltaSeconds);
    log_.setFrame(static_cast<int>(time_.frameCount()));
    // 2. Input.
    forSystems(systems_, log_, "input", [](EngineSystem& s) { s.onInput(); });
    // 3. Work posted from other threads.
    dispatcher_->drain();
    // 4. Start pass.
    world_->startPass();
    // 5. Physics steps.
    physicsSteps();
    // 6. Start pass for what the physics callbacks created.
    world_->startPass();
    // 7. Updates.
    world_->updatePass();
    // 8. Delayed calls.
    delayedCalls_->runDue();
    // 9. Routines.
    routines_->resumeFrame();
    // 10. Tweens and animation.
    const float dt = time_.frameTime();
    const float realDt = time_.realFrameTime();
    // Systems get both the game and the real frame time, so an animation can choose to follow
    // either.
    forSystems(systems_, log_, "tweens", [&](EngineSystem& s) { s.onTweens(dt, realDt); });
    // 11. Late updates.
    world_->lateUpdatePass();
    forSystems(systems_, log_, "late frame", [](EngineSystem& s) { s.onLateFrame(); });
    // 12. End of frame.
    endOfFrame();
}

// Runs as many fixed steps as the accumulated game time covers and carries the rest over. With a
// step of 0.02, a frame of 0.05 runs two steps and leaves 0.01; another frame of 0.05 then makes
// 0.06 and runs three.
void Engine::physicsSteps() {
    const double step = time_.fixedStep();
    physicsAccumulator_ += time_.frameTime();
    // Game frame time is already capped, which caps the steps of one frame as well.
    // The tolerance keeps float rounding from skipping a step the clock has reached.
    // A time scale above 1 lengthens the game frame past the cap; the steps of one frame stay
    // within what the longest frame allows, and the excess is dropped.
    // Counted in a type that saturates, so no step the clock accepts can overflow it.
    constexpr double kStepLimit = 100000.0;
    // Rounded up, so a longest frame of 0.1 with a step of 0.03 allows 4 steps.
    const double wanted = step > 0.0 ? std::ceil(time_.maxFrameTime() / step) : 0.0;
    const int maxSteps = static_cast<int>(std::clamp(wanted, 0.0, kStepLimit));
    int steps = 0;
    // The test for a positive step prevents an endless loop, since subtracting zero would never
    // use up the accumulator.
    while (physicsAccumulator_ + 1e-6 >= step && step > 0.0) {
        // With maxSteps at 4, the counter reads 0 to 3 for the steps that run; on the fifth round
        // it reads 4, and the remaining time is thrown away.
        if (steps++ == maxSteps) {
            physicsAccumulator_ = 0.0;
            break;
        }
        physicsAccumulator_ -= step;
        time_.setInPhysicsStep(true);
        world_->fixedUpdatePass();
        forSystems(systems_, log_, "physics step",
                   [&](EngineSystem& s) { s.onPhysicsStep(static_cast<float>(step)); });
        forSystems(systems_, log_, "after physics step",
                   [](EngineSystem& s) { s.onAfterPhysicsStep(); });
        // Runs after every step, so routines waiting on physics may resume several times in one
        // frame or not at all.
        routines_->resumeAfterPhysicsStep();
        time_.setInPhysicsStep(false);
    }
    // The tolerance can start a step slightly early and leave a tiny negative rest, at most about
    // 1e-6 below zero, which is removed here.
    if (physicsAccumulator_ < 0.0) {
        physicsAccumulator_ = 0.0;
    }
}

void Engine::endOfFrame() {
    // Pending destroys are carried out before the scene work, and systems come last, so their hook
    // sees the result of both.
    world_->flushDestroys();
    scenes_->endOfFrame();
    forSystems(systems_, log_, "end of frame", [](EngineSystem& s) { s.onEndOfFrame(); });
}

// ---------------------------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name) {
    checkMainThread("createObject");
    GameObject& object = world_->adoptRoot(world_->makeObject(std::move(name)));
    // Activation is the last step, after the object has its place in the world. The instantiate
    // overloads keep the same order, so code run by activation finds the final parent and pose.
    world_->activateBuilt({&object});
    return object;
}

GameObject& Engine::instantiate(const GameObject& source) {
    GameObject& copy = world_->clone(source, nullptr);
    // The copy has no parent, so the source's local values would mean something else. The world
    // pose is copied instead: a child at local (1, 0, 0) under an unrotated, unscaled parent at
    // (5, 0, 0) gives a copy at (6, 0, 0). Scale is not converted.
    if (!source.isTemplate() && source.parent()) {
        copy.transform().setPositionAndRotation(source.transform().position(),
                                                source.transform().rotation());
    }
    world_->activateBuilt({&copy});
    return copy;
}

// No pose is set here, so the copy is placed by its own local values relative to the new parent.
GameObject& Engine::instantiate(const GameObject& source, Transform& parent) {
    GameObject& copy = world_->clone(source, &parent.gameObject());
    world_->activateBuilt({&copy});
    return copy;
}

GameObject& Engine::instantiate(const GameObject& source, const Vector3& position,
                                const Quaternion& rotation) {
    GameObject& copy = world_->clone(source, nullptr);
    copy.transform().setPositionAndRotation(position, rotation);
    world_->activateBuilt({&copy});
    return copy;
}

GameObject& Engine::instantiate(const GameObject& source, const Vector3& position,
                                const Quaternion& rotation, Transform& parent) {
    GameObject& copy = world_->clone(source, &parent.gameObject());
    // Applied after parenting, because the position and rotation are in world space and the local
    // values depend on the parent.
    copy.transform().setPositionAndRotation(position, rotation);
    world_->activateBuilt({&copy});
    return copy;
}

void Engine::destroy(GameObject& object, float delaySeconds) {
    world_->destroy(object, delaySeconds);
}

void Engine::destroy(Component& component, float delaySeconds) {
    world_->destroy(component, delaySeconds);
}

void Engine::destroy(Transform& transform, float delaySeconds) {
    // Destroying a transform destroys its whole object, unlike the component overload.
    world_->destroy(transform.gameObject(), delaySeconds);
}

void Engine::keepAcrossLoads(GameObject& object) {
    world_->keep(object);
}

Handle<GameObject> Engine::findWithTag(std::string_view tag) const {
    Handle<GameObject> found;
    world_->visitScene(false, [&](const GameObject& o) {
        if (o.hasTag(tag)) {
            found = handleOf(const_cast<GameObject&>(o));
        }
        // The visitor's result says whether to go on, so the walk ends at the first match;
        // findAllWithTag returns true throughout to see every object.
        return !found;
    });
    return found;
}

std::vector<Handle<GameObject>> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Handle<GameObject>> out;
    world_->visitScene(false, [&](const GameObject& o) {
        if (o.hasTag(tag)) {
            out.push_back(handleOf(const_cast<GameObject&>(o)));
        }
        return true;
    });
    return out;
}

Handle<GameObject> Engine::findByName(std::string_view name) const {
    Handle<GameObject> found;
    world_->visitScene(false, [&](const GameObject& o) {
        if (o.name() == name) {
            found = handleOf(const_cast<GameObject&>(o));
        }
        return !found;
    });
    return found;
}

// Splits at the first slash: "Root/Arm/Hand" looks for a root named "Root" and then for the child
// path "Arm/Hand". Without a slash the whole text is the root name.
Handle<GameObject> Engine::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (int i = 0; i < world_->rootCount(); ++i) {
        GameObject& root = world_->rootAt(i);
        if (root.name() != rootName || root.destroyPending()) {
            continue;
        }
        if (rest.empty()) {
            return handleOf(root);
        }
        // If this root lacks the child path, the loop goes on, so a later root with the same name
        // can still match.
        if (Transform* t = root.transform().findChild(rest)) {
            return handleOf(t->gameObject());
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

void Engine::applicationPause(bool paused) {
    checkMainThread("applicationPause");
    paused_ = paused;
    // The callbacks run before the save, so preferences they change on the way to the background
    // are written too. Returning to the foreground saves nothing.
    world_->pausePass(paused);
    if (paused) {
        prefs_->save();
    }
}

void Engine::applicationQuit() {
    checkMainThread("applicationQuit");
    // Makes a repeated quit harmless once the first has finished: callbacks, saving and
    // destruction are not run again.
    if (quitDone_) {
        return;
    }
    world_->quitPass();
    prefs_->save();
    world_->destroyAll();
    quitDone_ = true;
}

std::string Engine::describe(const Component& component) {
    return std::string(component.typeName()) + " on '" + component.gameObject().name() + "'";
}

// Rethrows the stored exception to get at its type and message. The logged text has the form
// "type: message in callback of Door on 'Gate'"; without a component the last part is left out.
void Engine::reportCallbackException(std::string_view callback, const Component* component,
                                     std::exception_ptr error) {
    std::string what;
    try {
        // Rethrowing a null exception pointer is not allowed, so that case falls through to the
        // generic text.
        if (error) {
            std::rethrow_exception(error);
        }
        what = "unknown exception";
    } catch (const std::exception& e) {
        what = detail::readableTypeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string text = what + " in " + std::string(callback);
    if (component) {
        text += " of " + describe(*component);
    }
    log_.exception(text);
}

// Logs as well as throws, so the misuse is on record even if the calling thread swallows the
// exception.
void Engine::checkMainThread(std::string_view what) const {
    if (std::this_thread::get_id() != mainThread_) {
        const std::string text = std::string(what) + " may only be called on the main thread.";
        const_cast<Log&>(log_).error(text);
        throw EngineError(text);
    }
}

}  // namespace engine
