/*
 * Runs a single bottom banner on explicit calls, and holds an AdMob start that other components
 * can use too. One second after Start the network is initialized, but a caller must still use
 * RequestBanner to get a banner. Showing, hiding and destroying do nothing while there is no view.
 * Banner events go through answer_ and are only logged.
 */
#include "services/ads/legacy/banner_ad_controller.h"

#include <exception>

#include "services/ads/legacy/country_checker.h"

using platform::admob::AdSize;
using platform::admob::LoadAdError;

void InitializeLegacyAdmob(engine::Component& owner, const MainThreadAnswer& answer) {
    if (CountryCheck::CountryChecker::russiaCountry) {
        return;
    }
    engine::Engine& engine = owner.engine();
    engine.log().info("Initializing AdMob...");
    try {
        platform::admob::AdmobStandIn::Install(engine).Initialize(
            [answer, &engine](platform::admob::InitializationStatus) {
                answer.post([&engine] { engine.log().info("AdMob initialized."); });
            });
    } catch (const std::exception& e) {
        engine.log().error(std::string("AdMob initialization failed: ") + e.what());
    }
}

void BannerAdController::Start() {
    // The method is named by string, so renaming InitializeAdMob means changing this too. The
    // country flag is read after the delay.
    Invoke("InitializeAdMob", 1.0f);
}

void BannerAdController::InitializeAdMob() {
    InitializeLegacyAdmob(*this, answer_);
}

void BannerAdController::RequestBanner() {
    DestroyBanner();
    platform::admob::AdmobStandIn& network = platform::admob::AdmobStandIn::Install(engine());
    bannerView = network.CreateBannerView(adUnitId, network.AnchoredAdaptiveSize(AdSize::FullWidth),
                                          platform::admob::AdPosition::Bottom);
    bannerView->OnBannerAdLoaded = [this] {
        answer_.post([this] { engine().log().info("Banner loaded."); });
    };
    bannerView->OnBannerAdLoadFailed = [this](const LoadAdError& error) {
        answer_.post(
            [this, error] { engine().log().error("Banner failed to load: " + error.message); });
    };
    bannerView->OnAdFullScreenContentOpened = [this] {
        answer_.post([this] { engine().log().info("Banner opened full screen content."); });
    };
    bannerView->OnAdFullScreenContentClosed = [this] {
        answer_.post([this] { engine().log().info("Banner closed full screen content."); });
    };
    bannerView->OnAdPaid = [this](const platform::admob::AdValue& value) {
        answer_.post([this, value] {
            engine().log().info("Banner paid: {0} {1}", value.micros, value.currencyCode);
        });
    };
    // The view is not hidden after this, so a loaded banner appears without a call to ShowBanner.
    bannerView->LoadAd();
}

void BannerAdController::ShowBanner() {
    if (bannerView) {
        bannerView->Show();
    }
}

void BannerAdController::HideBanner() {
    if (bannerView) {
        bannerView->Hide();
    }
}

void BannerAdController::DestroyBanner() {
    if (bannerView) {
        bannerView->Destroy();
        // Clearing the pointer makes a second call do nothing and lets ShowBanner and HideBanner
        // skip the destroyed view.
        bannerView.reset();
    }
}
