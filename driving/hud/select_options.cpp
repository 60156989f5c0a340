/*
 * Locks ButtonToEnable at Start and unlocks it on the first Select, which applies one index to
 * both options and adImgs.
 */
#include "driving/hud/select_options.h"

#include "driving/scene_objects.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "services/ads/ads_manager.h"

void SelectOptions::Start() {
    if (engine::Button* button = ButtonToEnable.get()) {
        button->interactable = false;
    }
}

void SelectOptions::Select(int index) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        // An index that matches no option clears the markers.
        SetFirstChildActive(options[i], static_cast<int>(i) == index);
    }
    if (engine::Button* button = ButtonToEnable.get()) {
        button->interactable = true;
    }
    // adImgs may be shorter than options; an index beyond it hides no badge.
    if (index >= 0 && index < static_cast<int>(adImgs.size())) {
        SetActiveIfAny(adImgs[static_cast<std::size_t>(index)], false);
    }
    if (index != 0) {
        AdsManager::ShowInterstitialAd("", false);
    }
}
