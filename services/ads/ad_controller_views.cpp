// The banner and the medium rectangle (MREC) of the ad controller.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_ids.h"
#include "services/analytics/zq_remote_config.h"

namespace {

using platform::max::AdInfo;
using platform::max::ErrorCodeName;
using platform::max::ErrorInfo;
using platform::max::ViewFormat;

// These keys name the controller's subscriptions on the banner and MREC event sets.
constexpr const char* kBannerKey = "AdController.banner";
constexpr const char* kMRecKey = "AdController.mrec";
constexpr const char* kBannerPlacement = "Banner";
constexpr const char* kMRecPlacement = "MRec";
constexpr const char* kBannerOnStartPlacement = "BannerOnStart";
constexpr float kFixedBannerWidth = 320.0f;
constexpr double kMrecWidthDp = 300.0;
constexpr double kMrecHeightDp = 250.0;
// Used when the layout reports a banner height of 0, so that the MREC still leaves room for a
// banner.
constexpr double kBannerHeightWhenUnknownDp = 60.0;
constexpr double kBannerHeightsOfMrecOffset = 1.3;

}  // namespace

// Creates the banner without showing it. With useBannerAd off, or when BannerReadyToLoad says no,
// nothing is subscribed or created. Subscribing comes before the create and load calls so that no
// result can arrive unheard.
void AdController::SetupBanner() {
    if (!useBannerAd || !BannerReadyToLoad()) {
        return;
    }
    const std::string& id = AdsIds::BannerAdUnitId();
    Log("-------- Initializing Banner ad --------");
    SubscribeBanner();
    // A smart banner takes the full screen width; otherwise the width is fixed at 320.
    Max()->SetBannerWidth(
        id, isSmartBanner ? static_cast<float>(engine().screen().width) : kFixedBannerWidth);
    isBannerAdShowing = false;
    Max()->CreateBanner(id, bannerPosition);
    Max()->SetBannerPlacement(id, kBannerPlacement);
    if (isAdaptiveBanner) {
        Max()->SetBannerExtraParameter(id, "adaptive_banner", "true");
    }
    Max()->SetBannerBackgroundColor(id, {0.0f, 0.0f, 0.0f, shouldHaveBannerBg ? 1.0f : 0.0f});
    // The start-up load is skipped when the remote values choose the other network's banner; this
    // banner then waits for a later ShowBanner or LoadBanner.
    if (showBannerOnIntialization && !ZQRemoteConfig::use_admob_banner) {
        LoadBanner();
    }
}

void AdController::SubscribeBanner() {
    auto& events = Max()->Events(ViewFormat::Banner);
    events.loaded.subscribe(*this, kBannerKey, [this](const std::string&, const AdInfo&) {
        ReportAdKind(BannerAdTypes::BANNER);
        Log("-------- Banner ad loaded --------");
        isBannerAdisbeingLoaded = false;
        // Set when an ad loads, not in ShowBanner; ToggleBannerVisibility does nothing until this
        // is true.
        isBannerAdShowing = true;
        bannerRetryAttempt = 0;
        if (showBannerOnIntialization && !ZQRemoteConfig::use_admob_banner) {
            ShowBannerAd(BannerAdTypes::BANNER, kBannerOnStartPlacement);
        }
        // One use only: the first load result, good or bad, clears it, so later loads do not bring
        // back a banner the game has hidden.
        showBannerOnIntialization = false;
    });
    events.loadFailed.subscribe(*this, kBannerKey,
                                [this](const std::string&, const ErrorInfo& error) {
                                    Log("-------- Banner ad failed to load with error code: " +
                                        std::string(ErrorCodeName(error.Code)) + " --------");
                                    isBannerAdisbeingLoaded = false;
                                    isBannerAdShowing = false;
                                    ++bannerRetryAttempt;
                                    // The attempt is counted before the delay is taken. By the
                                    // header's formula the first failure waits 2 seconds, the
                                    // second 4, and the sixth and later ones 64. The method is
                                    // given as a string, so renaming LoadBanner means changing it
                                    // here too.
                                    Invoke("LoadBanner", RetryDelay(bannerRetryAttempt));
                                    // A banner that loads only on a retry is not shown by itself.
                                    showBannerOnIntialization = false;
                                });
    events.clicked.subscribe(*this, kBannerKey, [this](const std::string&, const AdInfo&) {
        Log("-------- Banner ad clicked --------");
    });
    events.revenuePaid.subscribe(*this, kBannerKey, [this](const std::string&, const AdInfo& info) {
        Log("-------- Banner ad revenue paid --------");
        TrackAdRevenue(info);
    });
}

// Creates the MREC at its place but requests no ad; that is left to ShowMRec or LoadMRec. An empty
// id ends the setup before anything is subscribed.
void AdController::SetupMRec() {
    const std::string& id = AdsIds::MRECBannerAdUnitId();
    if (id.empty()) {
        return;
    }
    Log("-------- Initializing MRec Banner Ad  --------");
    SubscribeMRec();
    isMRECBannerAdShowing = false;
    // Either a computed corner in dp or one of the platform's preset positions; NativeBannerPos is
    // ignored while customMrecPosition is on.
    if (customMrecPosition) {
        const engine::Vector2 position = ComputeMrecPosition();
        Max()->CreateMRec(id, position.x, position.y);
    } else {
        Max()->CreateMRec(id, NativeBannerPos);
    }
    Max()->SetMRecPlacement(id, kMRecPlacement);
}

// Sizes from the safe area are in pixels, so they are divided by the density to get dp. With
// density 2, a 1080 x 1920 safe area and no known banner height, x = (1080 - 600) * 0.5 / 2 = 120.
// At the bottom, y = (1920 - 500) / 2 - 78 = 632; at the top, y = 78.
engine::Vector2 AdController::ComputeMrecPosition() {
    const double density = Max()->GetScreenDensity();
    const engine::Rect safeArea = engine().screen().safeArea();
    double bannerHeight = Max()->GetBannerLayout(AdsIds::BannerAdUnitId()).height;
    if (bannerHeight == 0.0) {
        bannerHeight = kBannerHeightWhenUnknownDp;
    }
    // The distance kept from the top or bottom edge: 1.3 * 60 = 78 dp for a 60 dp banner, or
    // mrecOffset as it stands.
    const double edgeOffset = useBannerHeightForMrecOffset
                                  ? kBannerHeightsOfMrecOffset * bannerHeight
                                  : static_cast<double>(mrecOffset);
    const double x = (safeArea.width - kMrecWidthDp * density) * 0.5 / density;
    const double y = MrecPosition == CustomMrecPos::Bottom
                         ? (safeArea.height - kMrecHeightDp * density) / density - edgeOffset
                         : edgeOffset;
    return engine::Vector2(static_cast<float>(x), static_cast<float>(y));
}

// Unlike the banner's handlers, these neither show the MREC on load nor schedule a retry; they
// only keep the flags, the counter and the reports up to date.
void AdController::SubscribeMRec() {
    auto& events = Max()->Events(ViewFormat::MRec);
    events.loaded.subscribe(*this, kMRecKey, [this](const std::string&, const AdInfo&) {
        ReportAdKind(BannerAdTypes::NATIVE);
        Log("-------- MRec ad loaded --------");
        isMRECBannerAdisbeingLoaded = false;
        isMRECBannerAdShowing = true;
        mRecRetryAttempt = 0;
    });
    events.loadFailed.subscribe(*this, kMRecKey,
                                [this](const std::string&, const ErrorInfo& error) {
                                    Log("-------- MRec ad failed to load with error code: " +
                                        std::string(ErrorCodeName(error.Code)) + " --------");
                                    isMRECBannerAdisbeingLoaded = false;
                                    isMRECBannerAdShowing = false;
                                    // No reload: the next show request loads it.
                                    ++mRecRetryAttempt;
                                });
    events.clicked.subscribe(*this, kMRecKey, [this](const std::string&, const AdInfo&) {
        Log("-------- MRec ad clicked --------");
    });
    events.revenuePaid.subscribe(*this, kMRecKey, [this](const std::string&, const AdInfo& info) {
        Log("-------- MRec ad revenue paid --------");
        TrackAdRevenue(info);
    });
}

// The common gate for both views: useBannerAd switches off the MREC here as well as the banner.
// ADAPTIVE is handled just like BANNER, and IDLE_NATIVE does nothing.
void AdController::ShowBannerAd(BannerAdTypes kind, const std::string& placement) {
    if (!AdConstants::shouldDisplayAds() || !useBannerAd) {
        return;
    }
    switch (kind) {
        case BannerAdTypes::BANNER:
        case BannerAdTypes::ADAPTIVE:
            ShowBanner(placement);
            break;
        case BannerAdTypes::NATIVE:
            ShowMRec(placement);
            break;
        case BannerAdTypes::IDLE_NATIVE:
            break;
    }
}

// Has no display check, unlike ShowBannerAd, so a view can still be hidden after ads were turned
// off.
void AdController::HideBannerAd(BannerAdTypes kind) {
    switch (kind) {
        case BannerAdTypes::BANNER:
        case BannerAdTypes::ADAPTIVE:
            HideBanner();
            break;
        case BannerAdTypes::NATIVE:
            HideMRec();
            break;
        case BannerAdTypes::IDLE_NATIVE:
            break;
    }
}

// Neither view is ever destroyed: this only hides.
void AdController::DestroyBannerAd(BannerAdTypes kind) {
    HideBannerAd(kind);
}

void AdController::ShowBanner(const std::string& placement) {
    Log("-------- Showing Banner ad --------");
    isBannerAdisbeingLoaded = true;
    // The placement goes in first so that the show call runs under the new name rather than the
    // one from the setup.
    Max()->SetBannerPlacement(AdsIds::BannerAdUnitId(), placement);
    Max()->ShowBanner(AdsIds::BannerAdUnitId());
}

void AdController::HideBanner() {
    // Clearing the flag also stops ToggleBannerVisibility from bringing the banner back until
    // another ad has loaded.
    isBannerAdShowing = false;
    Log("-------- Hiding Banner ad --------");
    Max()->HideBanner(AdsIds::BannerAdUnitId());
}

void AdController::ShowMRec(const std::string& placement) {
    // Remembered so that ShowMrecAfterAppOpen can repeat the request under the same placement.
    mrecPlacement = placement;
    const std::string& id = AdsIds::MRECBannerAdUnitId();
    if (id.empty()) {
        return;
    }
    // The MREC counts as showing only once the loaded event arrives; until then
    // ToggleMRecVisibility does nothing.
    isMRECBannerAdShowing = false;
    isMRECBannerAdisbeingLoaded = true;
    // Marks the MREC as wanted, so an app-open ad hides it and then restores it. With an empty id
    // this line is not reached.
    showMrecAfterAppOpen = true;
    engine().log().warning("$$Tag: Showing MRec ");
    Max()->SetMRecPlacement(id, placement);
    Max()->ShowMRec(id);
}

void AdController::HideMRec() {
    isMRECBannerAdShowing = false;
    // A deliberate hide withdraws the wish to see the MREC; otherwise the next app-open ad would
    // bring it back on closing.
    showMrecAfterAppOpen = false;
    Max()->HideMRec(AdsIds::MRECBannerAdUnitId());
}

void AdController::HideMrecForAppOpen() {
    AdController* controller = instance.get();
    if (!showMrecAfterAppOpen || controller == nullptr) {
        return;
    }
    // HideMRec clears showMrecAfterAppOpen, so it has to run before the flag is set again; in the
    // other order the MREC would stay hidden.
    controller->HideMRec();
    showMrecAfterAppOpen = true;  // so that it comes back when the app-open ad closes
}

void AdController::ShowMrecAfterAppOpen() {
    AdController* controller = instance.get();
    if (!showMrecAfterAppOpen || controller == nullptr) {
        return;
    }
    // ShowMRec sets the flag again, so the MREC is also restored after the next app-open ad.
    controller->ShowMRec(controller->mrecPlacement);
}

// Also the target of the delayed retry after a failed load. Either load result clears the loading
// flag.
void AdController::LoadBanner() {
    Log("-------- Loading Banner ad --------");
    isBannerAdisbeingLoaded = true;
    Max()->LoadBanner(AdsIds::BannerAdUnitId());
}

// Hides or shows a loaded banner for a while. isBannerAdShowing stays as it is, which is what lets
// a later call with true undo the hide; HideBanner would clear it.
void AdController::ToggleBannerVisibility(bool show) {
    if (!useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) {
        return;
    }
    if (show) {
        Max()->ShowBanner(AdsIds::BannerAdUnitId());
    } else {
        Max()->HideBanner(AdsIds::BannerAdUnitId());
    }
}

// Works like the banner toggle: neither isMRECBannerAdShowing nor showMrecAfterAppOpen changes, so
// the hide can be undone.
void AdController::ToggleMRecVisibility(bool show) {
    if (!isMRECBannerAdShowing) {
        return;
    }
    if (show) {
        Max()->ShowMRec(AdsIds::MRECBannerAdUnitId());
    } else {
        Max()->HideMRec(AdsIds::MRECBannerAdUnitId());
    }
}

void AdController::LoadMRec() {
    const std::string& id = AdsIds::MRECBannerAdUnitId();
    if (id.empty()) {
        return;
    }
    isMRECBannerAdShowing = false;
    isMRECBannerAdisbeingLoaded = true;
    // The request goes through the platform's ShowMRec, but mrecPlacement and showMrecAfterAppOpen
    // keep their values, unlike in the controller's own ShowMRec.
    Max()->ShowMRec(id);
}

// False while a banner request is pending, even if an earlier ad had loaded.
bool AdController::IsBannerAdAvailable() {
    return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
           AdConstants::showBannerAd && !isBannerAdisbeingLoaded && isSdkInitialized;
}

bool AdController::IsMRecBannerAdAvailable() {
    return IsMRecBannerAdReadToLoad() && !isMRECBannerAdisbeingLoaded;
}

// Leaves out the pending request, which IsMRecBannerAdAvailable adds on top.
bool AdController::IsMRecBannerAdReadToLoad() {
    return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
           AdConstants::showNativeBannerAd && isSdkInitialized;
}
