#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "platform/ads/max/max_stand_in.h"
#include "platform/firebase/firebase_stand_in.h"
#include "services/ads/ad_controller.h"
#include "services/analytics/json_helper.h"

// Which analytics back end receives the ad events.
enum class AnalyticsType : std::int32_t {
    ENGINE = 0,
    FIREBASE = 1,
    FACEBOOK = 2,
    NONE = 3,
    FIREBASE_AND_GAMEANALYTICS = 4,
};

// Starts the outside services in a fixed order (consent, the dependency check, crash
// reporting, the remote values without cache, then the two ad networks) and sends the game's
// analytics. Lives on the first scene's kept service object.
class ZQAnalysisManager : public engine::Component {
  public:
    // One remote entry prepared with its default.
    struct FirebaseRemoteData {
        enum class DataType : std::int32_t { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
        std::string name;
        DataType type = DataType::JSON;
        std::int32_t DefaultValue_Number = 0;
        std::string DefaultValue_String;
        bool DefaultValue_Boolean = false;
        std::string DefaultValue_Json;
        // Listeners receive the entry.
        std::vector<std::function<void(const FirebaseRemoteData&)>> onFetched;
    };

    // The live manager, when one was created.
    static inline engine::Handle<ZQAnalysisManager> Instance;

    engine::Handle<AdController> adController;
    AnalyticsType analyticsType = AnalyticsType::ENGINE;
    FirebaseRemoteData remote_adsSettings;
    FirebaseRemoteData remote_LowEndDevices;
    // Raised once the service start-up ended, whatever its outcome.
    engine::EventList OnFirebaseInitialized;
    // Raised after a fetch that succeeded or failed (not after a pending one).
    engine::EventList OnRemoteConfigInitialized;
    // On once the services report their dependencies available; never back off.
    bool sendAnalytics = false;

    void Awake() override;
    void Start() override;

    // --- start-up chain ---
    void FetchFireBase();
    void FetchComplete(const firebase::Task<firebase::Unit>& fetch);
    void OnRemoteDataFetched();
    void SetupPluginRemoteData();
    void OnFetchAdsSettings(const FirebaseRemoteData& data);
    void OnFetchLowEndDevicesSettings(const FirebaseRemoteData& data);
    bool adsStarted() const { return adsStarted_; }

    // The remote value of `name` in the type of its default, or the default when the key is
    // missing. A value the type cannot take throws (the caller keeps its default).
    template <typename T>
    static T FetchValue(const std::string& name, const T& type);

    // --- analytics ---
    // The live manager; logs when there is none.
    static ZQAnalysisManager* instance();
    virtual void CustomEvent(const std::string& eventName);
    // The "Ads_Analysis" count of one ad kind. May run on the ad network's thread: it reads
    // only the two switches and calls the analytics service.
    virtual void AdAnalysis(AdController::AdType kind);
    virtual void AdAnalysis(AdController::BannerAdTypes kind);
    // The kind names of the counted ads; none for a kind that is not counted.
    static std::optional<std::string> KindName(AdController::BannerAdTypes kind);
    static std::optional<std::string> KindName(AdController::AdType kind);
    // "ad_impression" with the revenue, for the first back end only.
    virtual void PaidAdAnalytics(const std::string& ignored, const platform::max::AdInfo& info);
    // Messaging handlers: they only log, on the thread the messages come on.
    static void OnTokenReceived(engine::Log& log, const firebase::TokenReceivedEventArgs& args);
    static void OnMessageReceived(engine::Log& log, const firebase::MessageReceivedEventArgs& args);
    void OnGameAnalyticsInitialized(bool initialized);
    void InitGameAnalytics() {}
    static void setAdValue(const std::string& name, const std::string& value);
    static std::string getAdValue(const std::string& name);

    static void ResetStatics() { Instance.reset(); }

  private:
    void AdAnalysis(const std::string& adKindName);
    engine::Routine firebaseAnalysis();
    engine::Routine StartAdsInitilization();
    void StartAdsOnce();
    void RemoteConfigFailed();
    void RaiseFirebaseInitialized();
    void OnActivated();
    firebase::FirebaseStandIn& services();

    static engine::Log& GameLog();
    static std::optional<firebase::ConfigValue> RemoteValue(const std::string& name);
    static void LogFound(const std::string& name, const std::string& valueText);

    bool fetchSubscribed_ = false;
    bool adsStarted_ = false;
    firebase::Task<firebase::DependencyStatus> dependencyTask_;
};

template <typename T>
T ZQAnalysisManager::FetchValue(const std::string& name, const T& type) {
    constexpr bool supported = std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                               std::is_arithmetic_v<T> ||
                               std::is_same_v<T, std::vector<std::string>>;
    if constexpr (!supported) {
        GameLog().info("Unsupported type requested for Remote Config value.");
        return type;
    } else {
        const std::optional<firebase::ConfigValue> value = RemoteValue(name);
        if (!value) {
            return type;
        }
        if constexpr (std::is_same_v<T, bool>) {
            const bool result = value->BooleanValue();
            LogFound(name, engine::formatBool(result));
            return result;
        } else if constexpr (std::is_same_v<T, std::string>) {
            LogFound(name, value->StringValue());
            return value->StringValue();
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            std::vector<std::string> result = JsonHelper::FromJson(value->StringValue());
            LogFound(name, value->StringValue());
            return result;
        } else {
            const double number = value->DoubleValue();
            if (!std::isfinite(number)) {
                throw engine::EngineError("'" + value->StringValue() + "' is not a finite number");
            }
            // Out-of-range values are clamped before the truncation, which would be undefined.
            constexpr double lo = std::numeric_limits<std::int32_t>::min();
            constexpr double hi = std::numeric_limits<std::int32_t>::max();
            const double clamped = number < lo ? lo : (number > hi ? hi : number);
            LogFound(name, engine::formatDouble(number));
            return static_cast<T>(static_cast<std::int32_t>(clamped));
        }
    }
}
