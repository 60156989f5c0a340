/*
 * Keeps one banner and one medium rectangle across scene loads, requested after a delayed network
 * start and shown only on demand. The initialization answer, brought to the main thread, requests
 * both views if ads are allowed and the country flag is not set. Each request creates a view,
 * hooks its events, loads it and hides it. The load events set bannerLoaded and mrecLoaded, which
 * the show methods test before revealing a view.
 */
#include "services/ads/legacy/admob_banner_controller.h"

#include "services/ads/ad_constants.h"
#include "services/ads/legacy/country_checker.h"

using platform::admob::AdSize;
using platform::admob::BannerView;
using platform::admob::LoadAdError;

platform::admob::AdmobStandIn& AdMobBannerController::Network() {
    return platform::admob::AdmobStandIn::Install(engine());
}

void AdMobBannerController::Awake() {
    AdMobBannerController* live = Instance.get();
    // The first live controller wins: a later copy destroys its own object and leaves Instance
    // pointing at the first.
    if (live != nullptr && live != this) {
        engine().destroy(gameObject());
        return;
    }
    Instance = engine::handleOf(*this);
    answer_.bind(*this);
    engine().keepAcrossLoads(gameObject());
}

void AdMobBannerController::Start() {
    StartRoutine(StartAfterASecond());
}

engine::Routine AdMobBannerController::StartAfterASecond() {
    co_await engine::WaitForRealSeconds{1.0f};
    Network().Initialize([this](platform::admob::InitializationStatus) {
        answer_.post([this] {
            // Both conditions are read when the network answers, not at Start. A country lookup
            // still pending at that moment reads as false, and the views are requested.
            if (AdConstants::shouldDisplayAds() && !CountryCheck::CountryChecker::russiaCountry) {
                RequestBanner();
                RequestMRec();
            }
        });
    });
}

void AdMobBannerController::RequestBanner() {
    // A repeated call replaces the view, so the old one is destroyed before its pointer is
    // overwritten.
    if (bannerView) {
        bannerView->Destroy();
    }
    bannerView = Network().CreateBannerView(
        bannerAdUnitId, Network().AnchoredAdaptiveSize(AdSize::FullWidth), BannerPosition);
    bannerView->OnBannerAdLoaded = [this] {
        answer_.post([this] {
            bannerLoaded = true;
            engine().log().info("Banner loaded successfully.");
        });
    };
    bannerView->OnBannerAdLoadFailed = [this](const LoadAdError& error) {
        // The error is captured by copy because the body runs at a later frame, when the
        // callback's reference may no longer be valid.
        answer_.post([this, error] {
            // A failure after an earlier success takes readiness back, so ShowBanner only warns
            // until another load succeeds.
            bannerLoaded = false;
            engine().log().error("Banner failed to load: " + error.message);
        });
    };
    bannerView->OnAdFullScreenContentOpened = [this] {
        answer_.post([this] { engine().log().info("Banner opened full screen content."); });
    };
    bannerView->OnAdFullScreenContentClosed = [this] {
        answer_.post([this] { engine().log().info("Banner closed full screen content."); });
    };
    bannerView->LoadAd();
    // A loaded view shows itself unless hidden: it waits for ShowBanner.
    bannerView->Hide();
}

// Follows the same order as RequestBanner, with a fixed rectangle size instead of the adaptive
// full width and with its own loaded flag.
void AdMobBannerController::RequestMRec() {
    if (mrecView) {
        mrecView->Destroy();
    }
    mrecView = Network().CreateBannerView(mrecAdUnitId, AdSize::MediumRectangle(), MrecPosition);
    mrecView->OnBannerAdLoaded = [this] {
        answer_.post([this] {
            mrecLoaded = true;
            engine().log().warning("MREC loaded successfully.");
        });
    };
    mrecView->OnBannerAdLoadFailed = [this](const LoadAdError& error) {
        answer_.post([this, error] {
            mrecLoaded = false;
            engine().log().error("MREC failed to load: " + error.message);
        });
    };
    mrecView->OnAdFullScreenContentOpened = [this] {
        answer_.post([this] { engine().log().info("MREC opened full screen content."); });
    };
    mrecView->OnAdFullScreenContentClosed = [this] {
        answer_.post([this] { engine().log().info("MREC closed full screen content."); });
    };
    mrecView->LoadAd();
    mrecView->Hide();
}

void AdMobBannerController::ShowBanner() {
    // The view exists from the request on, but has an ad only after the load event, hence both
    // tests.
    if (bannerView && bannerLoaded) {
        bannerView->Show();
        engine().log().info("Banner show called.");
    } else {
        engine().log().warning("Banner not ready yet.");
    }
}

void AdMobBannerController::ShowMRec() {
    if (mrecView && mrecLoaded) {
        mrecView->Show();
    } else {
        engine().log().warning("MREC not ready yet.");
    }
}

void AdMobBannerController::HideBanner() {
    // Hiding keeps the view and its loaded flag, so a later ShowBanner needs no new request.
    if (bannerView) {
        bannerView->Hide();
    }
}

void AdMobBannerController::HideMRec() {
    if (mrecView) {
        mrecView->Hide();
    }
}

void AdMobBannerController::OnDestroy() {
    // Either view can be null here, for example when ads were not allowed and nothing was
    // requested.
    if (bannerView) {
        bannerView->Destroy();
    }
    if (mrecView) {
        mrecView->Destroy();
    }
}
