#include "state/scene/scene_loader_manager.h"

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "state/scene/scene_names.h"
#include "state/the_manager.h"

void SceneLoaderManager::LoadThroughLoader(engine::Engine& engine, const std::string& target,
                                           bool restoreTime) {
    sceneNameToLoad = target;
    if (restoreTime) {
        engine.time().setTimeScale(1.0f);
    }
    engine.scenes().load(std::string(SceneNames::Loader));
}

std::string SceneLoaderManager::ResolveTarget() const {
    engine::Engine& e = engine();
    const std::string fallback(SceneNames::MainMenuGarage);
    if (!sceneNameToLoad || sceneNameToLoad->empty()) {
        e.log().error("Loader entered with no scene to load; going to " + fallback);
        return fallback;
    }
    // The Loader as its own target would pass through itself for ever.
    if (*sceneNameToLoad == SceneNames::Loader) {
        e.log().error("Loader entered with itself as the scene to load; going to " + fallback);
        return fallback;
    }
    if (e.scenes().buildIndexOf(*sceneNameToLoad) < 0) {
        e.log().error("Loader target \"" + *sceneNameToLoad + "\" is not in the build; going to " +
                      fallback);
        return fallback;
    }
    return *sceneNameToLoad;
}

void SceneLoaderManager::Start() {
    engine::Engine& e = engine();
    // A caller that forgot to restore game time would otherwise stall the bar forever.
    e.time().setTimeScale(1.0f);
    target_ = ResolveTarget();
    // The bar is armed before the clean-up, so a failing step cannot keep the player here.
    startFill_ = LoadingBarFill ? LoadingBarFill->fillAmount : 0.0f;
    elapsed_ = 0;
    filling_ = true;
    e.resources().unloadUnused();
    e.memory().collectFull();
    TheManager::GetCurrentCarValues(true);
}

void SceneLoaderManager::Update() {
    if (!filling_) {
        return;
    }
    elapsed_ += engine().time().frameTime();
    const float t = engine::math::clamp01(elapsed_ / kFillSeconds);
    if (LoadingBarFill) {
        LoadingBarFill->setFillAmount(engine::math::lerp(startFill_, 1.0f, t));
    }
    if (t >= 1.0f && !loadRequested_) {
        filling_ = false;
        loadRequested_ = true;
        engine().scenes().load(target_);
    }
}
