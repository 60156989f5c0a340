/*
 * Start schedules LoadScene by its registered name, delay seconds later.
 */
#include "state/scene/load_scene_manager.h"

#include "engine/core/engine.h"

void LoadSceneManager::Start() {
    Invoke("LoadScene", delay);
}

void LoadSceneManager::LoadScene() {
    engine().scenes().loadAsync(sceneName);
}
