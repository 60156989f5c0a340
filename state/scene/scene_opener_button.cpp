/*
 * Hands sceneName to the Loader scene, with game time restored.
 */
#include "state/scene/scene_opener_button.h"

#include "engine/core/engine.h"
#include "state/scene/scene_loader_manager.h"

void SceneOpenerButton::SceneLoad() {
    SceneLoaderManager::LoadThroughLoader(engine(), sceneName);
}
