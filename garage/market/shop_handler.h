#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Prefs;
class Text;
}  // namespace engine

// One cash pack: it pays its amount once, after its number of earned rewarded videos.
struct CashRewards {
    engine::Handle<engine::Button> MainButtton;
    engine::Handle<engine::Text> cashReward_text;
    int CashRewardAmount = 0;
    engine::Handle<engine::Text> VideosWatched_text;
    int VideosRequiredToUnlock = 0;

    // Stored under the amount's digits + "VideosWatched": packs of one amount share a count.
    std::string VideosWatchedKey() const;
    int VideosWatched(const engine::Prefs& prefs) const;
    // Writes and saves at once: a watched video is never lost.
    void SetVideosWatched(engine::Prefs& prefs, int count) const;
    bool IsUnlocked(const engine::Prefs& prefs) const;
};

// The cash-pack panel of a scene; IsGameplay for the driving scene's, which stops time while
// it is shown.
class Shop_Handler : public engine::Component {
  public:
    engine::Handle<engine::GameObject> shopPanel;
    engine::Handle<engine::Text> CashBarText;
    std::vector<CashRewards> CashRewardPlacements;
    bool IsGameplay = false;
    int RewardedID = 0;
    // The driving scene's display, found at start (any component registered as "UI_Handler").
    engine::Handle<engine::Component> UI_handlerGameplay;

    void Start() override;
    void OnEnable() override;

    void RefreshShopUI();
    void WatchCashRewardedVideo(int ID);
    void CheckForReward();
    void GiveReward();
    void AddCashGameplay();
    void CloseShopUI();

  private:
    CashRewards* Rewarded();
};

void RegisterShopHandler(engine::ComponentRegistry& registry);
