/*
 * Keeps at most one scene request waiting and carries it out when a frame ends. A request is
 * checked against the build list, then stored either as a pending index or as a shared load object
 * whose progress advances frame by frame; storing one kind drops the other. Both kinds end in the
 * same activation, which reads the scene's JSON, destroys the old objects, builds and activates
 * the new ones and then tells the change listeners.
 */
#include "engine/core/scenes.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/core/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

Scenes::Scenes(Engine& engine, std::vector<std::string> buildList)
    : engine_(engine), buildList_(std::move(buildList)) {}

int Scenes::buildIndexOf(std::string_view name) const {
    const auto it = std::find(buildList_.begin(), buildList_.end(), name);
    // A name listed twice yields its first position; -1 is a value checkIndex refuses.
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

bool Scenes::checkIndex(int buildIndex, std::string_view what) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        engine_.log().error("Scene " + std::string(what) +
                            " cannot be loaded: it is not in the build list.");
        return false;
    }
    return true;
}

bool Scenes::load(std::string_view name) {
    const int index = buildIndexOf(name);
    if (!checkIndex(index, "'" + std::string(name) + "'")) {
        return false;
    }
    return load(index);
}

bool Scenes::load(int buildIndex) {
    engine_.checkMainThread("load scene");
    if (!checkIndex(buildIndex, "index " + std::to_string(buildIndex))) {
        return false;
    }
    // The caller may still hold the dropped load, so it is marked cancelled before the reference
    // goes.
    if (pendingAsync_) {
        pendingAsync_->cancelled_ = true;
        pendingAsync_.reset();
    }
    pendingIndex_ = buildIndex;
    return true;
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (!checkIndex(index, "'" + std::string(name) + "'")) {
        return nullptr;
    }
    return loadAsync(index);
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(int buildIndex) {
    engine_.checkMainThread("load scene");
    if (!checkIndex(buildIndex, "index " + std::to_string(buildIndex))) {
        return nullptr;
    }
    if (pendingAsync_) {
        pendingAsync_->cancelled_ = true;
    }
    // A queued immediate load is dropped; left in place, endOfFrame would perform it first.
    pendingIndex_ = -1;
    pendingAsync_ = std::make_shared<SceneLoad>();
    pendingAsync_->name_ = buildList_[static_cast<std::size_t>(buildIndex)];
    pendingAsync_->index_ = buildIndex;
    return pendingAsync_;
}

void Scenes::setAsyncFrames(int frames) {
    asyncFrames_ = std::max(frames, 1);
}

void Scenes::addChangeListener(ChangeListener listener) {
    listeners_.push_back(std::move(listener));
}

bool Scenes::loadNow(int buildIndex) {
    if (!checkIndex(buildIndex, "index " + std::to_string(buildIndex))) {
        return false;
    }
    pendingIndex_ = -1;
    activate(buildIndex);
    return true;
}

void Scenes::endOfFrame() {
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Cleared before activating, so a load requested by code that runs during activation stays
        // queued for a later endOfFrame.
        pendingIndex_ = -1;
        activate(index);
        return;
    }
    if (!pendingAsync_) {
        return;
    }
    std::shared_ptr<SceneLoad> load = pendingAsync_;
    // The counter stops at asyncFrames_ while activation is held back; with 3 frames, progress
    // reads 0.3, 0.6, then 0.9.
    load->framesLoading_ = std::min(load->framesLoading_ + 1, asyncFrames_);
    // Exactly 0.9 once loaded (0.9f * n / n rounds just below it), so callers can test >= 0.9.
    load->progress_ =
        load->framesLoading_ >= asyncFrames_
            ? 0.9f
            : 0.9f * static_cast<float>(load->framesLoading_) / static_cast<float>(asyncFrames_);
    if (load->framesLoading_ >= asyncFrames_ && load->allowActivation_) {
        // Released first so that a load started during activation is not overwritten; the local
        // pointer keeps this one alive for its final updates.
        pendingAsync_.reset();
        activate(load->index_);
        // Set after activation, so change listeners still see 0.9 and isDone() false.
        load->progress_ = 1.0f;
        load->done_ = true;
    }
}

void Scenes::activate(int buildIndex) {
    const std::string name = buildList_[static_cast<std::size_t>(buildIndex)];
    const std::string label = "scenes/" + name + ".json";
    Json json;
    const std::filesystem::path file = engine_.config().contentDir / label;
    // The file is read while the old scene is still intact; a failure leaves an empty object, so
    // the change still goes ahead.
    try {
        json = parseJson(readWholeFile(file));
        if (!json.is_object()) {
            throw JsonError("a scene file holds an object with \"objects\"");
        }
    } catch (const std::exception& e) {
        engine_.log().error(label + ": cannot be read (" + e.what() + "); the scene starts empty");
        json = Json::object();
    }

    engine_.world().destroyUnkept();
    activeName_ = name;
    activeIndex_ = buildIndex;

    ContentLoader loader(engine_, label);
    std::vector<GameObject*> roots;
    if (json.contains("objects")) {
        if (!json["objects"].is_array()) {
            engine_.log().error(label + ": \"objects\" must be an array");
        } else {
            for (const Json& entry : json["objects"]) {
                // An entry that builds to null is skipped; the world takes ownership and roots
                // keeps plain pointers for activation.
                if (std::unique_ptr<GameObject> root = loader.build(entry)) {
                    roots.push_back(&engine_.world().adoptRoot(std::move(root)));
                }
            }
        }
    }
    loader.resolve();
    engine_.world().activateBuilt(roots);
    ++loadCount_;
    for (const auto& listener : listeners_) {
        // A listener's std::exception is logged and the listeners after it still run.
        try {
            listener(activeName_, activeIndex_);
        } catch (const std::exception& e) {
            engine_.log().exception(std::string("Scene change listener failed: ") + e.what());
        }
    }
}

}  // namespace engine
