/*
 * Mirrors the ads currently on show onto a canvas above the game. An engine system reads the MAX
 * and AdMob objects in every tween step and switches three child objects on or off to match what
 * they report. The objects are built in the first step, not at installation, and reached through
 * handles from then on. The full-screen panel, the banner and the MRec are decided separately, so
 * they can be visible together.
 */
#include "app/ad_overlay.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "platform/ads/max/max_stand_in.h"

namespace app {

namespace {

using platform::max::FullScreenFormat;
using platform::max::ViewFormat;

constexpr int kOverlaySortingOrder = 1000;  // above every game canvas
// Sizes in density-independent units; they become canvas units when multiplied by the screen's
// density.
constexpr float kBannerHeightDp = 50.0f;
constexpr float kMrecWidthDp = 300.0f;
constexpr float kMrecHeightDp = 250.0f;

// The child starts inactive, so it stays hidden until Build or a later step turns it on. Its
// RectTransform is added here because Build fetches it straight afterwards to set the anchors.
engine::GameObject& Child(engine::Engine& engine, engine::GameObject& parent, const char* name) {
    engine::GameObject& child = engine.createObject(name);
    child.transform().setParent(&parent.transform(), false);
    child.AddComponent<engine::RectTransform>();
    child.SetActive(false);
    return child;
}

// Drawn only: the scripts' pointer commands reach the game underneath.
void Picture(engine::GameObject& object, engine::Color color) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
}

class AdOverlay : public engine::EngineSystem {
  public:
    explicit AdOverlay(engine::Engine& engine) : engine_(engine) {}

    void onTweens(float, float) override {
        if (!root_) {
            Build();
        }
        platform::max::MaxStandIn* max = platform::max::MaxStandIn::Of(engine_);
        platform::admob::AdmobStandIn* admob = platform::admob::AdmobStandIn::Of(engine_);
        // Without the MAX object the step ends here and the children keep their last state. A
        // missing AdMob object only removes its half of the banner test below.
        if (max == nullptr || !root_) {
            return;
        }
        ShowFullScreen(*max);
        const platform::admob::BannerView* view = admob ? admob->latestView() : nullptr;
        // Both networks share one strip. MAX must have the view shown and filled, so a banner that
        // was requested but never loaded stays hidden; AdMob counts through its latest view alone.
        const bool banner =
            (max->viewShown(ViewFormat::Banner) && max->viewHasAd(ViewFormat::Banner)) ||
            (view != nullptr && view->visible());
        banner_->SetActive(banner);
        const bool mrec = max->viewShown(ViewFormat::MRec) && max->viewHasAd(ViewFormat::MRec);
        mrec_->SetActive(mrec);
        if (mrec) {
            const float d = engine_.screen().density;
            // Only the position is taken from this rectangle, the size comes from the constants.
            // Its y runs down from the top while the canvas runs up, hence the minus: at density
            // 2.625, (10, 20) becomes (26.25, -52.5) and the size 787.5 by 656.25.
            const engine::Rect at = max->mrecRect();
            auto rect = mrec_->component<engine::RectTransform>();
            rect->anchoredPosition = {at.x * d, -at.y * d};
            rect->sizeDelta = {kMrecWidthDp * d, kMrecHeightDp * d};
        }
    }

  private:
    void Build() {
        engine::GameObject& root = engine_.createObject("StandInAds");
        engine_.keepAcrossLoads(root);
        root.AddComponent<engine::Canvas>().sortingOrder = kOverlaySortingOrder;
        engine::GameObject& full = Child(engine_, root, "FullScreen");
        auto fullRect = full.component<engine::RectTransform>();
        // Anchors in opposite corners with no extra size stretch the panel over the whole canvas,
        // whatever the resolution.
        fullRect->anchorMin = {0, 0};
        fullRect->anchorMax = {1, 1};
        fullRect->sizeDelta = {0, 0};
        Picture(full, engine::Color(0, 0, 0, 0.9f));
        engine::GameObject& label = Child(engine_, full, "Label");
        // Child left the label inactive. Turning it on once lets it follow its parent, so
        // ShowFullScreen has to switch only the panel.
        label.SetActive(true);
        auto& text = label.AddComponent<engine::Text>();
        text.raycastTarget = false;
        engine::GameObject& banner = Child(engine_, root, "Banner");
        auto bannerRect = banner.component<engine::RectTransform>();
        // Stretched along the bottom edge and growing upwards from it; at density 2.625 the height
        // is 131.25.
        bannerRect->anchorMin = {0, 0};
        bannerRect->anchorMax = {1, 0};
        bannerRect->pivot = {0.5f, 0};
        bannerRect->sizeDelta = {0, kBannerHeightDp * engine_.screen().density};
        Picture(banner, engine::Color(0.3f, 0.3f, 0.3f, 1));
        engine::GameObject& mrec = Child(engine_, root, "MRec");
        auto mrecRect = mrec.component<engine::RectTransform>();
        // Anchor and pivot both sit in the top left corner, which is the origin onTweens assumes
        // for its offset. The size is left to that method.
        mrecRect->anchorMin = {0, 1};
        mrecRect->anchorMax = {0, 1};
        mrecRect->pivot = {0, 1};
        Picture(mrec, engine::Color(0.3f, 0.3f, 0.3f, 1));
        root_ = engine::handleOf(root);
        full_ = engine::handleOf(full);
        label_ = engine::handleOf(text);
        banner_ = engine::handleOf(banner);
        mrec_ = engine::handleOf(mrec);
    }

    void ShowFullScreen(platform::max::MaxStandIn& max) {
        // The first showing format in this order takes the panel and returns. The panel is hidden
        // only after all three have been found not showing.
        for (FullScreenFormat f : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
                                   FullScreenFormat::AppOpen}) {
            if (max.state(f) == platform::max::AdState::Showing) {
                full_->SetActive(true);
                // Rounding up means 4.2 seconds left reads as 5, and 0 appears only when no time
                // remains.
                label_->text = std::string(platform::max::MaxStandIn::ScriptName(f)) +
                               " ad (stand-in) " + std::string(max.showingPlacement(f)) + " " +
                               std::to_string(static_cast<int>(std::ceil(max.secondsLeft(f))));
                return;
            }
        }
        full_->SetActive(false);
    }

    engine::Engine& engine_;
    engine::Handle<engine::GameObject> root_;
    engine::Handle<engine::GameObject> full_;
    engine::Handle<engine::Text> label_;
    engine::Handle<engine::GameObject> banner_;
    engine::Handle<engine::GameObject> mrec_;
};

}  // namespace

void InstallAdOverlay(engine::Engine& engine) {
    engine.addSystem(std::make_shared<AdOverlay>(engine));
}

}  // namespace app
