#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {

class Engine;

// The objects of the loaded scenes and the lifecycle that drives their components: activation,
// the frame passes in execution order, deferred destruction and scene turnover. Game code goes
// through Engine and GameObject; engine modules may read it.
class World {
  public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A detached object (content building, templates). Not in the scene until adoptRoot.
    std::unique_ptr<GameObject> makeObject(std::string name);
    // Puts a built hierarchy at the end of the scene roots, without running anything.
    GameObject& adoptRoot(std::unique_ptr<GameObject> root);
    // Runs the creation pass for a hierarchy that was adopted (or attached) inactive-built:
    // Awake and OnEnable of every component now active in hierarchy, by execution order then
    // pre-order.
    void activateBuilt(std::vector<GameObject*> roots);
    // Marks a detached hierarchy as template content (inert forever).
    void markTemplate(GameObject& root);

    // Creation order for execution order ties; content is numbered in pre-order.
    std::int64_t nextCreationOrder() { return ++creationCounter_; }
    void numberTree(GameObject& root);

    // Calls visit on every scene object in scene order (roots in order, pre-order below);
    // visit returns false to stop.
    template <class F>
    void visitScene(bool includeInactive, F&& visit) const {
        for (const auto& root : roots_) {
            if (!root->visitPreOrder(includeInactive, visit)) {
                return;
            }
        }
    }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject& rootAt(int index) const { return *roots_.at(static_cast<std::size_t>(index)); }

    // --- lifecycle, used by GameObject and Component ---
    void setActive(GameObject& object, bool active);
    void setEnabled(Component& component, bool enabled);
    Component& attach(GameObject& object, std::unique_ptr<Component> component);
    void reparent(GameObject& object, GameObject* parent);
    // A deep copy of source, detached, nothing run yet.
    std::unique_ptr<GameObject> cloneDetached(const GameObject& source);
    // The copy placed last under `parent` (or at the scene root); nothing run yet: set its pose,
    // then activateBuilt.
    GameObject& clone(const GameObject& source, GameObject* parent);

    // --- destruction ---
    void destroy(GameObject& object, float delaySeconds);
    void destroy(Component& component, float delaySeconds);
    void keep(GameObject& object);
    // End of frame: due timed destroys, then every pending destroy (those requested by
    // OnDisable / OnDestroy of these included).
    void flushDestroys();
    // A scene load: every root not kept is destroyed now.
    void destroyUnkept();
    // Shutdown and quit: everything.
    void destroyAll();

    // --- passes ---
    void startPass();
    void fixedUpdatePass();
    void updatePass();
    void lateUpdatePass();
    // OnApplicationPause / OnApplicationQuit on components of active objects.
    void pausePass(bool paused);
    void quitPass();

    std::size_t liveComponentCount() const;

  private:
    enum Pass : std::uint8_t { kUpdate = 1, kLate = 2, kFixed = 4 };
    struct PassList {
        std::vector<Component*> items;
        bool dirty = false;
    };

    void collectBecoming(GameObject& object, bool active, std::vector<GameObject*>& out);
    void changeActivity(GameObject& object, bool nowActive);
    std::unique_ptr<GameObject> takeOut(GameObject& object);
    void freeGraveyard();
    void runEnable(const std::vector<Component*>& components);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void addToPasses(Component& component);
    void tidy(PassList& list, Pass pass);
    template <class F>
    void runPass(PassList& list, Pass pass, const char* callback, F&& call);
    void queueStart(Component& component);
    void markDestroyPending(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    static void sortByExecutionOrder(std::vector<Component*>& components);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::int64_t creationCounter_ = 0;
    PassList update_;
    PassList late_;
    PassList fixed_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startWork_;
    std::vector<Handle<GameObject>> pendingObjects_;
    std::vector<Handle<Component>> pendingComponents_;
    struct Timed {
        Handle<GameObject> object;
        Handle<Component> component;
        double due = 0.0;
    };
    std::vector<Timed> timed_;
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
};

}  // namespace engine
