#pragma once

#include <string>

#include "engine/core/component.h"

// Loads sceneName in the background `delay` seconds after it starts.
class LoadSceneManager : public engine::Component {
  public:
    float delay = 3;
    std::string sceneName = "MainMenu";

    void Start() override;
    void LoadScene();
};
