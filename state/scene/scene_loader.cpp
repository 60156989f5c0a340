/*
 * Loads a scene in the background and holds its activation until a timer or a button allows it.
 * OnEnable starts LoadingRoutine, which owns the load and decides on activation, while Update only
 * draws the percentage; they share loadingStartTime_ and isLoading_.
 */
#include "state/scene/scene_loader.h"

#include <cmath>
#include <cstdio>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"

std::string SceneLoader::SceneNameText(SceneName name) {
    return name == SceneName::MainMenuGarage ? "MainMenuGarage" : "Menu";
}

std::string SceneLoader::PercentLabel(float percent) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%03ld%%", std::lround(percent));
    return buffer;
}

// A true value set in content is dropped, so only a later ActivateScene call can release a
// button-mode load.
void SceneLoader::Awake() {
    startLoading = false;
}

void SceneLoader::OnEnable() {
    StartRoutine(LoadingRoutine());
}

engine::Routine SceneLoader::LoadingRoutine() {
    co_await engine::NextFrame{};
    engine::Engine& e = engine();
    load_ = e.scenes().loadAsync(SceneNameText(sceneName));
    if (!load_) {
        co_return;  // not in the build: the engine logged it
    }
    // Without this the scene could activate as soon as its data is ready.
    load_->setAllowActivation(false);
    loadingStartTime_ = e.time().time();
    isLoading_ = true;
    // The held-back progress is a float ratio that can land a hair under 0.9.
    constexpr float kReady = 0.9f - 1e-4f;
    while (!load_->isDone() && !load_->cancelled()) {
        const double elapsed = e.time().time() - loadingStartTime_;
        if (load_->progress() >= kReady &&
            ((isGamePlay && elapsed >= Duration) || (!isGamePlay && startLoading))) {
            load_->setAllowActivation(true);
        }
        co_await engine::NextFrame{};
    }
    isLoading_ = false;
}

void SceneLoader::Update() {
    if (!isGamePlay || !isLoading_) {
        return;
    }
    const float elapsed = static_cast<float>(engine().time().time() - loadingStartTime_);
    // Taken at once when Duration is 0, which keeps the division below from dividing by zero.
    if (elapsed >= Duration) {
        current = total_;
    } else {
        // At 1.5 of 3 seconds this gives 50; the cap keeps the value below 100 until the time is
        // up.
        current = std::min(total_ * engine::math::clamp01(elapsed / Duration), 99.9f);
    }
    if (m_Text) {
        m_Text->text = PercentLabel(current);
    }
    if (loadingSlider) {
        loadingSlider->setValue(current);
    }
}
