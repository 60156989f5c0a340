#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/time.h"
#include "platform/delivery_thread.h"
#include "platform/firebase/config_value.h"
#include "platform/firebase/firebase_task.h"

namespace engine {
class Engine;
}

// The phone's analytics, crash-reporting, messaging and remote-configuration services, and the
// engine's own analytics service, as one recorded stand-in. Every call is logged in order with
// its arguments. Scripted mode (the default): every asynchronous outcome waits for a driver
// call from the test. Automatic mode (the headless player): outcomes come on the engine's real
// clock. Completions and messages are delivered on a background thread of the stand-in's own.
namespace firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };
using ConsentTable = std::vector<std::pair<ConsentType, ConsentStatus>>;
std::string_view ConsentTypeName(ConsentType type);

struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
};
// "value" as text: a text as it is, a double in its shortest round-trip form.
std::string ParameterText(const Parameter& parameter);

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
    firebase::LastFetchStatus LastFetchStatus = firebase::LastFetchStatus::Success;
    firebase::FetchFailureReason LastFetchFailureReason = firebase::FetchFailureReason::Invalid;
    engine::Time::WallClock::time_point ThrottledEndTime{};
    engine::Time::WallClock::time_point FetchTime{};
};
// UTC "2026-01-01T00:00:00Z".
std::string InstantText(engine::Time::WallClock::time_point instant);

// How a fetch ends. Error makes FetchAsync itself throw.
enum class FetchOutcome { Ok, Offline, Throttled, Pending, Error };
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view name);

struct Notification {
    std::string Title;
    std::string Body;
};
struct Message {
    std::optional<firebase::Notification> Notification;
    std::vector<std::pair<std::string, std::string>> Data;
};
struct TokenReceivedEventArgs {
    std::string Token;
};
struct MessageReceivedEventArgs {
    firebase::Message Message;
};

class FirebaseStandIn : public engine::EngineSystem {
  public:
    // The one stand-in of this engine, made on first use.
    static FirebaseStandIn& of(engine::Engine& engine);

    explicit FirebaseStandIn(engine::Engine& engine);
    ~FirebaseStandIn() override;

    // --- app ---
    Task<DependencyStatus> CheckAndFixDependenciesAsync();
    void TouchDefaultInstance();

    // --- analytics ---
    void SetConsent(const ConsentTable& consent);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    // --- crash reporting ---
    void SetCrashlyticsCollectionEnabled(bool enabled);
    bool IsCrashlyticsCollectionEnabled() const;

    // --- messaging: handlers run on the stand-in's thread ---
    void SubscribeTokenReceived(std::function<void(const TokenReceivedEventArgs&)> handler);
    void SubscribeMessageReceived(std::function<void(const MessageReceivedEventArgs&)> handler);

    // --- remote configuration ---
    Task<Unit> FetchAsync(std::uint64_t cacheExpirationSeconds);
    ConfigInfo Info() const;
    Task<bool> ActivateAsync();
    // Empty until an activation after a successful fetch.
    const std::map<std::string, ConfigValue>& AllValues() const { return active_; }
    ConfigValue GetValue(const std::string& key) const;

    // --- the engine's analytics service ---
    void CustomEvent(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& table);

    // --- records ---
    std::vector<std::string> calls() const;
    void clearCalls();
    std::vector<std::string> loggedEvents() const;  // "name" or "name p=v ..." per LogEvent
    // Each sent analytics event as the headless player prints it ("analytics firebase ...").
    void setEventListener(std::function<void(const std::string& line)> listener);

    // --- test switches ---
    bool raiseOnFetch = false;
    bool raiseOnLogEvent = false;

    // --- scripted drivers (main thread); each delivers on the stand-in's thread and joins ---
    void answerDependencies(DependencyStatus status);
    void faultDependencies(const std::string& error);
    // What the server holds for the next successful fetch, in key order.
    void setServerValues(std::vector<std::pair<std::string, std::string>> values);
    void finishFetch(FetchOutcome outcome);
    void cancelFetch();
    void finishActivation(bool changed = true);
    void deliverToken(const std::string& token);
    void deliverMessage(const Message& message);
    platform::DeliveryThread& thread() { return thread_; }

    // --- automatic mode ---
    struct Automatic {
        DependencyStatus dependencies = DependencyStatus::Available;
        FetchOutcome fetch = FetchOutcome::Ok;
    };
    void setAutomatic(Automatic settings);
    bool automatic() const { return automatic_.has_value(); }
    void onEndOfFrame() override;

  private:
    void record(std::string call);
    void checkMainThread(std::string_view call) const;
    void emit(const std::string& line);
    bool offline() const;

    engine::Engine& engine_;
    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::string> events_;
    std::function<void(const std::string&)> eventListener_;
    bool crashlytics_ = false;
    std::vector<std::function<void(const TokenReceivedEventArgs&)>> tokenHandlers_;
    std::vector<std::function<void(const MessageReceivedEventArgs&)>> messageHandlers_;

    std::vector<std::pair<std::string, std::string>> server_;
    bool fetchedValues_ = false;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, ConfigValue> active_;
    ConfigInfo info_;

    std::optional<Task<DependencyStatus>> dependencyTask_;
    std::optional<Task<Unit>> fetchTask_;
    std::optional<Task<bool>> activateTask_;

    std::optional<Automatic> automatic_;
    std::optional<double> dependencyDue_;
    std::optional<double> fetchDue_;
    bool activationDue_ = false;

    platform::DeliveryThread thread_;  // last: joined first, while the state above is alive
};

}  // namespace firebase
