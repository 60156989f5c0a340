/*
 * Runs a banner and an app-open ad on one ad network and keeps the work around them on the main
 * thread. Public requests push an action onto mainThreadQueue, and QueueRoutine runs these one at
 * a time; the network's callbacks come back through OnNetworkAnswer and the dispatcher. Awake must
 * run before Init, because those callbacks rely on the handle and dispatcher it stores. A failed
 * banner gives way to the mediation banner and is requested again, while an app-open ad hides the
 * medium rectangle before it shows and asks for it back after closing.
 */
#include "services/ads/zq_admob.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"

using platform::admob::AdError;
using platform::admob::AdSize;
using platform::admob::AdValue;
using platform::admob::AppOpenAd;
using platform::admob::LoadAdError;

namespace {
constexpr float kBannerRetrySeconds = 5.0f;
}

void ZqAdmob::Awake() {
    // Both are set before anything here calls the network, since OnNetworkAnswer reads them from
    // another thread without a lock.
    self_ = engine::handleOf(*this);
    dispatcher_ = &engine().dispatcher();
    if (!Instance) {
        Instance = engine::handleOf(*this);
    }
    StartRoutine(QueueRoutine());
}

void ZqAdmob::OnDestroy() {
    // The queue stops with this component, so the view goes now rather than from the queue.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

platform::admob::AdmobStandIn& ZqAdmob::Network() {
    return platform::admob::AdmobStandIn::Install(engine());
}

// Runs on the network's thread: it reads only what Awake set and posts through the
// thread-safe dispatcher.
void ZqAdmob::OnNetworkAnswer(std::function<void()> body) {
    // The handle is looked up when the posted work runs, not now: the component may be destroyed
    // in between, and the bodies hold a bare this.
    dispatcher_->post([self = self_, body = std::move(body)] {
        if (self.get() != nullptr) {
            body();
        }
    });
}

engine::Routine ZqAdmob::QueueRoutine() {
    for (;;) {
        // The action is already off the queue when it runs, so one that throws is logged and
        // dropped, and the loop goes on with the next.
        if (std::optional<std::function<void()>> action = mainThreadQueue.tryPop()) {
            try {
                (*action)();
            } catch (const std::exception& error) {
                engine().log().exception(std::string("ZqAdmob queued action failed: ") +
                                         error.what());
            } catch (...) {
                engine().log().exception("ZqAdmob queued action failed.");
            }
        }
        co_await updateDelay;
    }
}

void ZqAdmob::EnqueueOnMainThread(std::function<void()> action) {
    mainThreadQueue.push(std::move(action));
}

void ZqAdmob::Init() {
    // Subscribed here, on the main thread: the callback itself may touch nothing of the engine.
    Network().Initialize([this](platform::admob::InitializationStatus) {
        OnNetworkAnswer([this] {
            engine().log().info("AdMob initialized.");
            // Both loads only add to the queue, so the banner request runs first and the app-open
            // load at least one step later.
            if (ZQRemoteConfig::use_admob_banner) {
                LoadBanner();
            }
            if (ZQRemoteConfig::use_admob_appOpen) {
                LoadAppOpenAd();
            }
        });
    });
}

void ZqAdmob::LoadBanner() {
    EnqueueOnMainThread([this] { RequestBanner(); });
}

AdSize ZqAdmob::ChosenSize() {
    switch (bannerSize) {
        case BannerType::MediumRectangleBanner:
            return AdSize::MediumRectangle();
        case BannerType::IABBanner:
            return AdSize::IABBanner();
        case BannerType::leaderBoardBanner:
            return AdSize::Leaderboard();
        case BannerType::AnchoredBannerAutoHeight:
            return Network().AnchoredAdaptiveSize(AdSize::FullWidth);
        case BannerType::AnchoredBannerCustomHeight: {
            const int width = Network().AnchoredAdaptiveSize(AdSize::FullWidth).width;
            const int height = GetBannerHeightDp(static_cast<int>(anchoredBannerHeight));
            engine().log().info("Final Height: " + std::to_string(height));
            return AdSize::Custom(width, height);
        }
        case BannerType::SimpleBanner:
        default:
            return AdSize::Banner();
    }
}

void ZqAdmob::RequestBanner() {
    // The old view goes first, so a retry or a second load does not leave two banners behind.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    const AdSize size = ChosenSize();
    engine().log().info("admob banner ID: " + bannerId);
    bannerView = Network().CreateBannerView(bannerId, size, bannerPosition);
    // The view owns the callback that uses this bare pointer; a shared pointer in its place would
    // let the view keep itself alive.
    platform::admob::BannerView* view = bannerView.get();
    view->OnBannerAdLoaded = [this, view] {
        // The height is read here, while the view is calling; by the time the posted work runs,
        // the view may have been replaced.
        OnNetworkAnswer([this, height = view->GetHeightInPixels()] {
            AdsManager::HideMaxBanner();
            engine().log().info("AdMob Ad Loaded");
            engine().log().info("Banner Height in pixels: {0}", height);
        });
    };
    view->OnBannerAdLoadFailed = [this](const LoadAdError& error) {
        OnNetworkAnswer([this, error] {
            engine().log().info("AdMob Ad Load Failed");
            AdsManager::ShowMaxBanner();
            const std::string adapter =
                error.responseInfo ? error.responseInfo->GetMediationAdapterClassName() : "";
            const std::string info = error.responseInfo ? error.responseInfo->ToString() : "";
            engine().log().info("[GMA][BANNER] Failed code=" + std::to_string(error.code) +
                                " domain=" + error.domain + " msg=" + error.message +
                                " adapter=" + adapter + " ri=" + info);
            Invoke("LoadBanner", kBannerRetrySeconds);  // for ever, until one loads
        });
    };
    view->OnAdPaid = [this](const AdValue&) {
        OnNetworkAnswer([this] { engine().log().info("AdMob Ad Paid"); });
    };
    view->OnAdImpressionRecorded = [this] {
        OnNetworkAnswer([this] { engine().log().info("AdMob Ad Impression"); });
    };
    view->OnAdClicked = [this] { OnNetworkAnswer([this] { engine().log().info("Clicked"); }); };
    view->OnAdFullScreenContentOpened = [this] {
        OnNetworkAnswer([this] { engine().log().info("opend"); });
    };
    view->OnAdFullScreenContentClosed = [this] {
        OnNetworkAnswer([this] { engine().log().info("closed"); });
    };
    // Comes last, so that the handlers are in place before the network can answer.
    view->LoadAd();
}

void ZqAdmob::ShowBanner() {
    // The view is checked when the action runs, not when it is queued: a show queued right after
    // LoadBanner finds the new view, while one that finds no view does nothing and is not
    // remembered.
    EnqueueOnMainThread([this] {
        if (bannerView) {
            bannerView->Show();
        }
    });
}

void ZqAdmob::HideBanner() {
    EnqueueOnMainThread([this] {
        if (bannerView) {
            bannerView->Hide();
        }
    });
}

void ZqAdmob::SetHeight(const std::string& text) {
    char* end = nullptr;
    // strtof reads only the leading number, so "90dp" gives 90; "abc" and empty text leave end at
    // the start, and "inf", "nan" or "1e99" fail the finite test. The new height counts from the
    // next banner request on, and only for the custom-height type.
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) {
        engine().log().error("ZqAdmob.SetHeight: not a number: \"" + text + "\"");
        return;
    }
    anchoredBannerHeight = value;
}

bool ZqAdmob::IsAppOpenAvailable() {
    return appOpenAd && appOpenAd->CanShowAd();
}

void ZqAdmob::LoadAppOpenAd() {
    EnqueueOnMainThread([this] {
        // The old ad is given up before the new one arrives, so IsAppOpenAvailable answers false
        // until the load succeeds.
        if (appOpenAd) {
            appOpenAd->Destroy();
            appOpenAd.reset();
        }
        engine().log().info("admob appopen ID: " + appOpenID);
        engine().log().info("Loading the app open ad.");
        Network().LoadAppOpenAd(
            appOpenID, [this](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                OnNetworkAnswer([this, ad, error] {
                    if (!ad || error) {
                        engine().log().error("app open ad failed to load an ad with error : " +
                                             (error ? error->message : std::string("no ad")));
                        return;  // no retry until the next show request
                    }
                    engine().log().info("App open ad loaded with response : " +
                                        ad->GetResponseInfo().ToString());
                    appOpenAd = ad;
                    SubscribeAppOpen(*ad);
                });
            });
    });
}

void ZqAdmob::SubscribeAppOpen(AppOpenAd& ad) {
    ad.OnAdPaid = [this](const AdValue& value) {
        OnNetworkAnswer([this, value] {
            engine().log().info("App open ad paid {0} {1}.",
                                static_cast<std::int64_t>(value.micros), value.currencyCode);
        });
    };
    ad.OnAdImpressionRecorded = [this] {
        OnNetworkAnswer([this] { engine().log().info("App open ad recorded an impression."); });
    };
    ad.OnAdClicked = [this] {
        OnNetworkAnswer([this] { engine().log().info("App open ad was clicked."); });
    };
    ad.OnAdFullScreenContentOpened = [this] {
        OnNetworkAnswer([this] {
            engine().log().info("App open ad full screen content opened.");
            // An ad that did open ends the run of failures, so the next failure waits 2 s again.
            appOpenRetryCount = 0;
        });
    };
    ad.OnAdFullScreenContentClosed = [this] {
        OnNetworkAnswer([this] {
            // This only queues the load, so ShowMrecAfterAppOpen is called before the closed ad is
            // destroyed.
            LoadAppOpenAd();
            engine().log().info("App open ad full screen content closed.");
            AdController::ShowMrecAfterAppOpen();
        });
    };
    ad.OnAdFullScreenContentFailed = [this](const AdError& error) {
        OnNetworkAnswer([this, error] { AppOpenFailedToOpen(error); });
    };
}

void ZqAdmob::AppOpenFailedToOpen(const AdError& error) {
    AdConstants::IsAdWasShowing = false;
    engine().log().error("App open ad failed to open full screen content with error : " +
                         error.message);
    // Counted before the delay is worked out: the first failure in a row waits 2 s, the second 4
    // s, the third 8 s.
    ++appOpenRetryCount;
    // Unbounded growth as designed, but in double precision: no overflowed shift, never negative.
    const double delay = std::pow(2.0, static_cast<double>(appOpenRetryCount));
    engine().log().info("  Retrying app open in {0}s...", delay);
    // At the 128th failure in a row the delay exceeds what a float holds, and casting it without
    // the limit would be undefined.
    const float wait = static_cast<float>(std::min(delay, static_cast<double>(FLT_MAX)));
    StartRoutine(DelayAction([this] { LoadAppOpenAd(); }, wait));
}

void ZqAdmob::ShowAppOpenAd() {
    EnqueueOnMainThread([this] {
        if (IsAppOpenAvailable()) {
            engine().log().info("Showing app open ad.");
            AdController::HideMrecForAppOpen();
            appOpenAd->Show();
            return;
        }
        engine().log().info("App open ad is not ready yet.");
        // The ad loads for a later request; this one is not shown once the load ends.
        LoadAppOpenAd();
    });
}

int ZqAdmob::GetBannerHeightDp(int desired) {
    const double density = Network().Density();
    // At a density of 2.5, 101 gives 252.5 and becomes 252, while 103 gives 257.5 and becomes 258.
    return static_cast<int>(std::nearbyint(density * desired));  // ties to even
}

// Both parameters are taken by value: the coroutine keeps its copies across the wait, where a
// reference to the caller's temporary would dangle. Real seconds pass even while game time is
// frozen.
engine::Routine ZqAdmob::DelayAction(std::function<void()> action, float delaySeconds) {
    co_await engine::WaitForRealSeconds{delaySeconds};
    action();
}
