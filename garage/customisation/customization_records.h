#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

// The plain records of the customisation screen (CarCustomizationManager).
namespace customization {

enum class CurrentUIScreen { CarSelection = 0, TyreSelection = 1, PaintSelection = 2 };

// One entry button of a screen.
struct SelectionButtons {
    engine::Handle<engine::Button> MainButton;
    engine::Handle<engine::Image> BuyingstatusImg;
    // For a car button: the key whose value 1 means unlocked.
    std::string Car2unlock_ID;
};

// One of the three screens with its tab and purchase buttons.
struct Screens {
    CurrentUIScreen ScreenID = CurrentUIScreen::CarSelection;
    engine::Handle<engine::GameObject> MainScreen;
    std::shared_ptr<engine::Sprite> SelectedSpriteMainBtn;
    std::shared_ptr<engine::Sprite> UnselectedSpriteMainBtn;
    engine::Handle<engine::Image> SelectionBtn;
    // The first child of BuyBtn and of RewardedBtn holds their text.
    engine::Handle<engine::GameObject> BuyBtn;
    engine::Handle<engine::GameObject> AlreadyBoughtBtn;
    engine::Handle<engine::GameObject> RewardedBtn;
    std::vector<SelectionButtons> SelectionButtonsForScreen;
};

// One stat bar of the car screen with its upgrade button.
struct CarStat {
    // "TopSpeed", "Acceleration", "Handling" or "Nitro".
    std::string StatId;
    std::string StatName;
    engine::Handle<engine::Image> ProgressSlider;
    engine::Handle<engine::GameObject> BuyBtn;
    engine::Handle<engine::Text> UpgradePrice;
    engine::Handle<engine::GameObject> FullyUpgraded_img;
};

// One paint entry, in the order of the paint buttons.
struct BodyColor {
    static constexpr std::string_view VideosWatchedKey = "VideosWatched";

    engine::Color MainBodyColor = engine::Color::white();
    int PricetoUnlock = 0;
    bool RewardedUnlock = false;
    int VideosToUnlock = 0;

    // Rewarded videos watched for this colour, under its text form + "VideosWatched"; a write
    // reaches storage at once.
    int VideosWatched() const;
    void SetVideosWatched(int count) const;
    bool IsVideoUnlocked() const { return VideosWatched() >= VideosToUnlock; }
};

void RegisterCustomizationRecords(engine::ComponentRegistry& registry);

}  // namespace customization
