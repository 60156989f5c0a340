#include "state/scene/scene_opener_button.h"

#include "engine/core/engine.h"
#include "state/scene/scene_loader_manager.h"
#include "state/scene/scene_names.h"

void SceneOpenerButton::SceneLoad() {
    SceneLoaderManager::sceneNameToLoad = sceneName;
    engine().time().setTimeScale(1.0f);
    engine().scenes().load(std::string(SceneNames::Loader));
}
