/*
 * Runs a timed splash in two cooperating parts. OnGameStart prepares the slider, sets
 * sliderActivation and waits; FixedUpdate then advances the time and sets loaded, which lets the
 * routine go on to record the launch and load the garage scene.
 */
#include "state/scene/splashmanager.h"

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_names.h"

void splashmanager::Start() {
    loaded = false;
    sliderActivation = false;
    StartRoutine("OnGameStart");
}

engine::Routine splashmanager::OnGameStart() {
    if (sceneLoadingTime < 0) {
        engine().log().error("splashmanager on '" + gameObject().name() +
                             "' has a negative loading time; the bar fills at once");
        sceneLoadingTime = 0;
    }
    if (sliderValue) {
        // With the maximum set to the loading time, the slider's value counts seconds: at 4 of 10
        // it is 40 percent full when the minimum is 0.
        sliderValue->setRange(sliderValue->minValue, sceneLoadingTime);
        sliderValue->setValue(0);
    } else {
        engine().log().error("splashmanager on '" + gameObject().name() +
                             "' has no slider; the splash waits out its time without one");
    }
    // Set only after the range is ready, or FixedUpdate could compare against the slider's old
    // maximum and finish early.
    sliderActivation = true;
    co_await engine::WaitUntil{[this] { return loaded; }};
    engine::Engine& e = engine();
    if (GetPref(e.prefs(), PrefKeys::AppOpen) == 1) {
        e.log().info("all time");
    } else {
        SetPref(e.prefs(), PrefKeys::AppOpen, 1);
        e.log().info("ist time");
    }
    e.scenes().load(SceneNames::kGarageSceneIndex);
}

void splashmanager::FixedUpdate() {
    if (!sliderActivation) {
        return;
    }
    const float step = engine().time().frameTime();
    if (!sliderValue) {
        // Stands in for the slider's value, so a missing slider cannot leave the routine waiting
        // forever.
        elapsedWithoutSlider_ += step;
        if (elapsedWithoutSlider_ >= sceneLoadingTime) {
            loaded = true;
            sliderActivation = false;
        }
        return;
    }
    const float max = sliderValue->maxValue;
    sliderValue->setValue(engine::math::moveTowards(sliderValue->value(), max, step));
    if (sliderValue->value() >= max) {
        loaded = true;
        sliderActivation = false;
    }
}
