/*
 * Carries the launch from consent through the remote settings to the start of the ads, and sends
 * the analytics events. Start runs a routine that grants consent and waits for the dependency
 * check; its end triggers the fetch, and a failed check or fetch still leads to StartAdsOnce.
 * Fetched values are applied before listeners are told and the ad networks start. Answers to the
 * fetch and the activation run on the main thread and first check that the manager still lives.
 * The event methods send nothing until sendAnalytics is set.
 */
#include "services/analytics/zq_analysis_manager.h"

#include <array>
#include <exception>

#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ad_constants.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_remote_config.h"

using firebase::ConsentStatus;
using firebase::ConsentType;
using firebase::DependencyStatus;
using firebase::LastFetchStatus;

engine::Log& ZQAnalysisManager::GameLog() {
    return engine::Engine::current().log();
}

firebase::FirebaseStandIn& ZQAnalysisManager::services() {
    return firebase::FirebaseStandIn::of(engine());
}

void ZQAnalysisManager::Awake() {
    ZQAnalysisManager* live = Instance.get();
    // A manager loaded later removes its own object and returns before touching Instance, so the
    // first one and its running chain stay in charge.
    if (live != nullptr && live != this) {
        engine().destroy(gameObject());
        return;
    }
    Instance = engine::handleOf(*this);
    // The service object outlives the first scene: the start-up chain and the analytics span
    // the whole launch.
    engine().keepAcrossLoads(gameObject());
}

void ZQAnalysisManager::Start() {
    // Set before the routine starts, because RaiseFirebaseInitialized reads it: if granting
    // consent throws, the routine gets there without a single wait, and an unset flag would skip
    // the fetch and with it the ads.
    fetchSubscribed_ = true;
    StartRoutine(firebaseAnalysis());
    SetupPluginRemoteData();
}

engine::Routine ZQAnalysisManager::firebaseAnalysis() {
    firebase::FirebaseStandIn& fb = services();
    // Stays false when consent or the check throws, so the routine does not wait on a task it was
    // never given but goes straight to the raise at the end.
    bool waiting = false;
    try {
        // The player is not asked: the four kinds of consent are granted, in this order.
        fb.SetConsent({{ConsentType::AdUserData, ConsentStatus::Granted},
                       {ConsentType::AnalyticsStorage, ConsentStatus::Granted},
                       {ConsentType::AdPersonalization, ConsentStatus::Granted},
                       {ConsentType::AdStorage, ConsentStatus::Granted}});
        GameLog().info("Checking Dependencies");
        dependencyTask_ = fb.CheckAndFixDependenciesAsync();
        waiting = true;
    } catch (const std::exception&) {
        // Errors of the start-up are swallowed: the game runs on without the services.
    }
    if (waiting) {
        co_await engine::WaitUntil([this] { return dependencyTask_.IsCompleted(); });
        try {
            // Switched on whatever the check says. If this call throws, the catch skips the rest,
            // so sendAnalytics stays as it was and no message handlers are added.
            fb.SetCrashlyticsCollectionEnabled(true);
            if (dependencyTask_.IsCompletedSuccessfully()) {
                if (dependencyTask_.Result() == DependencyStatus::Available) {
                    fb.TouchDefaultInstance();
                    // From here on CustomEvent, AdAnalysis and PaidAdAnalytics let events through;
                    // events reported while the flag was off were dropped, not kept for later.
                    sendAnalytics = true;
                    engine::Log* log = &GameLog();
                    fb.SubscribeTokenReceived([log](const firebase::TokenReceivedEventArgs& a) {
                        OnTokenReceived(*log, a);
                    });
                    fb.SubscribeMessageReceived([log](const firebase::MessageReceivedEventArgs& a) {
                        OnMessageReceived(*log, a);
                    });
                    GameLog().info(
                        "=================> Firebase Initialized Successfully =================>");
                } else {
                    GameLog().info(
                        "=================> Firebase Initialization Failed =================>");
                }
            }
        } catch (const std::exception&) {
        }
    }
    // Reached on success, on a failed check and after a caught error alike: the fetch and the ads
    // hang on this call.
    RaiseFirebaseInitialized();
}

void ZQAnalysisManager::RaiseFirebaseInitialized() {
    // The chain's own listener comes before the ones set in content.
    if (fetchSubscribed_) {
        // If the fetch cannot even start, this call already raises OnRemoteConfigInitialized and
        // starts the ads, so those listeners can run before the ones of OnFirebaseInitialized.
        FetchFireBase();
    }
    OnFirebaseInitialized.invoke();
}

void ZQAnalysisManager::SetupPluginRemoteData() {
    // The device-profile records that feed these entries are not part of this build's service
    // object yet; without them nothing is prepared, as on an object that lacks them.
}

void ZQAnalysisManager::OnFetchAdsSettings(const FirebaseRemoteData& data) {
    GameLog().info(AdConstants::Colorize(
        "Android Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json, "green",
        false));
}

void ZQAnalysisManager::OnFetchLowEndDevicesSettings(const FirebaseRemoteData& data) {
    GameLog().info(AdConstants::Colorize(
        "Low End Devices Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json, "green",
        false));
}

void ZQAnalysisManager::FetchFireBase() {
    GameLog().info("FetchFireBase Start");
    firebase::Task<firebase::Unit> fetch;
    try {
        fetch = services().FetchAsync(0);
    } catch (const std::exception& e) {
        // A fetch that could not even start counts as a failed one: the defaults stay and the
        // ads still start.
        GameLog().info(e.what());
        RemoteConfigFailed();
        return;
    }
    // The fetch can outlast the manager. The handle then gives null and the answer is ignored,
    // where a captured this would point at a destroyed object.
    engine::Handle<ZQAnalysisManager> self = engine::handleOf(*this);
    fetch.ContinueWithOnMainThread(engine().dispatcher(),
                                   [self](const firebase::Task<firebase::Unit>& done) {
                                       if (ZQAnalysisManager* manager = self.get()) {
                                           manager->FetchComplete(done);
                                       }
                                   });
}

void ZQAnalysisManager::RemoteConfigFailed() {
    // FetchRemoteVariables is not called on this path, so the settings keep the values they had.
    // Listeners are told all the same, and before the ads start.
    GameLog().info(AdConstants::Colorize("Firebase Local Json Activated", "red", true));
    OnRemoteConfigInitialized.invoke();
    StartAdsOnce();
}

void ZQAnalysisManager::FetchComplete(const firebase::Task<firebase::Unit>& fetch) {
    try {
        // This chain only logs how the task ended, with the first match winning; what happens next
        // depends on LastFetchStatus below.
        if (fetch.IsCanceled()) {
            GameLog().info("Fetch canceled.");
        } else if (fetch.IsFaulted()) {
            GameLog().info("Fetch encountered an error.");
        } else if (fetch.IsCompleted()) {
            GameLog().info("Fetch completed successfully!");
        }
        const firebase::ConfigInfo info = services().Info();
        switch (info.LastFetchStatus) {
            case LastFetchStatus::Success: {
                // The ads are not started on this branch: OnActivated does so once the activation
                // has ended. The activation's own result is not looked at, so true and false go
                // the same way.
                engine::Handle<ZQAnalysisManager> self = engine::handleOf(*this);
                services().ActivateAsync().ContinueWithOnMainThread(
                    engine().dispatcher(), [self](const firebase::Task<bool>&) {
                        if (ZQAnalysisManager* manager = self.get()) {
                            manager->OnActivated();
                        }
                    });
                return;
            }
            case LastFetchStatus::Failure:
                RemoteConfigFailed();
                if (info.LastFetchFailureReason == firebase::FetchFailureReason::Throttled) {
                    GameLog().info("Fetch throttled until " +
                                   firebase::InstantText(info.ThrottledEndTime));
                } else if (info.LastFetchFailureReason == firebase::FetchFailureReason::Error) {
                    GameLog().info("Fetch failed for unknown reason");
                }
                return;
            case LastFetchStatus::Pending:
                GameLog().info("Latest Fetch call still pending.");
                StartAdsOnce();
                return;
        }
        StartAdsOnce();
    } catch (const std::exception& e) {
        // A listener that throws in RemoteConfigFailed, for example, lands here before the ads
        // were started. If they had already been started, the second call does nothing.
        GameLog().info(e.what());
        StartAdsOnce();
    }
}

void ZQAnalysisManager::OnActivated() {
    GameLog().info("Remote data loaded and ready (last fetch time {0}).",
                   firebase::InstantText(services().Info().FetchTime));
    OnRemoteDataFetched();
    // The order matters: the variables are refreshed first so that listeners can read the fetched
    // values, and the ads come last because ZqAdmob::Init decides from use_admob_banner and
    // use_admob_appOpen what to load.
    ZQRemoteConfig::FetchRemoteVariables();
    OnRemoteConfigInitialized.invoke();
    StartAdsOnce();
}

void ZQAnalysisManager::OnRemoteDataFetched() {
    try {
        GameLog().info(AdConstants::Colorize("Custom Firebase Fetched", "green", false));
    } catch (const std::exception& e) {
        GameLog().info(e.what());
        GameLog().info(AdConstants::Colorize(
            std::string("Firebase Local Json Activated Reason:") + e.what(), "red", false));
    }
}

void ZQAnalysisManager::StartAdsOnce() {
    // Every outcome leads here; the networks start once per launch.
    if (adsStarted_) {
        return;
    }
    // Set before the routine starts, so a second outcome arriving during its one-second wait
    // cannot start the networks again.
    adsStarted_ = true;
    StartRoutine(StartAdsInitilization());
}

engine::Routine ZQAnalysisManager::StartAdsInitilization() {
    if (ZqAdmob* admob = ZqAdmob::Instance.get()) {
        admob->Init();
    } else {
        // Without the second network the mediation layer must still start.
        GameLog().error("ZqAdmob instance is missing: AdMob is not initialised.");
    }
    co_await engine::WaitForRealSeconds{1.0f};
    // Looked up after the wait, since the controller could have been destroyed during that second.
    AdController* controller = adController.get();
    if (controller == nullptr) {
        GameLog().error("ZQAnalysisManager has no ad controller: the ads are not started.");
        co_return;
    }
    controller->StartAdController();
}

std::optional<firebase::ConfigValue> ZQAnalysisManager::RemoteValue(const std::string& name) {
    const auto& values = firebase::FirebaseStandIn::of(engine::Engine::current()).AllValues();
    const auto it = values.find(name);
    // A missing key gives an empty optional, which callers can tell apart from a key whose value
    // is blank.
    if (it == values.end()) {
        GameLog().info("Remote Config key '" + name + "' not found.");
        return std::nullopt;
    }
    return it->second;
}

void ZQAnalysisManager::LogFound(const std::string& name, const std::string& valueText) {
    GameLog().info("Remote Config key '" + name + "' found its value'" + valueText + "'.");
}

// --- analytics ---

ZQAnalysisManager* ZQAnalysisManager::instance() {
    ZQAnalysisManager* live = Instance.get();
    if (live == nullptr) {
        GameLog().info(
            "ZQAnalysisManager instance is null. Make sure the instance is initialized before "
            "accessing it.");
    }
    return live;
}

void ZQAnalysisManager::CustomEvent(const std::string& eventName) {
    if (!sendAnalytics) {
        return;
    }
    // Logged before sending, so the line shows an attempt, not a delivery. A standard exception
    // from the send ends here as an error line and does not reach the code that reported the
    // event.
    GameLog().info("ZQ_Firebase_" + eventName);
    try {
        services().LogEvent(eventName);
    } catch (const std::exception& e) {
        GameLog().error(std::string("Analytics event '") + eventName +
                        "' could not be sent: " + e.what());
    }
}

std::optional<std::string> ZQAnalysisManager::KindName(AdController::BannerAdTypes kind) {
    static constexpr std::array<const char*, 3> kNames{"ad_banner", "ad_adaptive_banner",
                                                       "ad_native"};
    // The unsigned cast lets one comparison cover both ends: 1 gives "ad_adaptive_banner", 3 is
    // past the table, and a negative value would turn into a huge index.
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kNames.size()) {
        return std::nullopt;  // the idle native ad is not counted
    }
    return kNames[index];
}

std::optional<std::string> ZQAnalysisManager::KindName(AdController::AdType kind) {
    // The names stand in the order of the enum's values: 6 gives "ad_app_open_max", and from 8 on
    // there is no name, so AdAnalysis sends nothing.
    static constexpr std::array<const char*, 8> kNames{
        "ad_static",    "ad_interstitial", "ad_rewarded",     "ad_rewarded_interstitial",
        "ad_no_reward", "ad_app_open",     "ad_app_open_max", "ad_limited_interstitial"};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kNames.size()) {
        return std::nullopt;
    }
    return kNames[index];
}

void ZQAnalysisManager::AdAnalysis(AdController::AdType kind) {
    if (!sendAnalytics) {
        return;
    }
    if (const auto name = KindName(kind)) {
        AdAnalysis(*name);
    }
}

void ZQAnalysisManager::AdAnalysis(AdController::BannerAdTypes kind) {
    if (!sendAnalytics) {
        return;
    }
    if (const auto name = KindName(kind)) {
        AdAnalysis(*name);
    }
}

void ZQAnalysisManager::AdAnalysis(const std::string& adKindName) {
    if (!sendAnalytics) {
        return;
    }
    if (analyticsType == AnalyticsType::NONE) {
        GameLog().info("No analytics sent");
    } else if (analyticsType == AnalyticsType::ENGINE) {
        // The game version is the key and the ad kind its value, so the counts can be told apart
        // by version. With FIREBASE as the type nothing is sent here.
        services().CustomEvent("Ads_Analysis", {{engine().application().version, adKindName}});
    }
}

void ZQAnalysisManager::PaidAdAnalytics(const std::string&, const platform::max::AdInfo& info) {
    if (!sendAnalytics) {
        return;
    }
    if (analyticsType == AnalyticsType::NONE) {
        GameLog().info("No analytics sent");
        return;
    }
    // Paid impressions go to Firebase alone; with the ENGINE type they are left out.
    if (analyticsType != AnalyticsType::FIREBASE) {
        return;
    }
    const std::vector<firebase::Parameter> parameters{{"ad_platform", std::string("AppLovin")},
                                                      {"ad_source", info.NetworkName},
                                                      {"ad_unit_name", info.AdUnitIdentifier},
                                                      {"ad_format", info.AdFormat},
                                                      {"value", info.Revenue},
                                                      {"currency", std::string("USD")}};
    try {
        services().LogEvent("ad_impression", parameters);
    } catch (const std::exception& e) {
        GameLog().error(std::string("Analytics event 'ad_impression' could not be sent: ") +
                        e.what());
        // Without this return the line below would report an impression that was not sent.
        return;
    }
    std::string text = "ad_impression";
    for (const firebase::Parameter& p : parameters) {
        text += ' ' + p.name + '=' + firebase::ParameterText(p);
    }
    GameLog().info(text);
}

void ZQAnalysisManager::OnTokenReceived(engine::Log& log, const firebase::TokenReceivedEventArgs&) {
    // That a token arrived is worth a line; its value is a credential and stays out of the log.
    log.info("Received Registration Token: ");
}

void ZQAnalysisManager::OnMessageReceived(engine::Log& log,
                                          const firebase::MessageReceivedEventArgs& args) {
    log.info("Received a new message");
    // A message may carry a notification, data, both or neither, so each part is tested on its
    // own.
    if (args.Message.Notification) {
        log.info("Title: " + args.Message.Notification->Title);
        log.info("Body: " + args.Message.Notification->Body);
    }
    if (!args.Message.Data.empty()) {
        log.info("Message data:");
        for (const auto& [key, value] : args.Message.Data) {
            log.info(key + ": " + value);
        }
    }
}

void ZQAnalysisManager::OnGameAnalyticsInitialized(bool) {
    GameLog().info("GameAnalytics Initialized");
    if (AdController* controller = adController.get()) {
        controller->StartAdController();
    }
}

void ZQAnalysisManager::setAdValue(const std::string& name, const std::string& value) {
    // A name "x" is stored under "tROASx". getAdValue has to use the same prefix, or saved values
    // can no longer be found.
    engine::Engine::current().prefs().setString("tROAS" + name, value);
}

std::string ZQAnalysisManager::getAdValue(const std::string& name) {
    // A name that was not stored reads as the text "0", not as an empty string.
    return engine::Engine::current().prefs().getString("tROAS" + name, "0");
}
