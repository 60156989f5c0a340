/*
 * Plays the services' side of each call: it records the call as text, and asynchronous calls also
 * keep a Task whose shared state the caller holds too. A driver method later takes that task out,
 * updates the configuration state if needed and ends the task on the delivery thread. In automatic
 * mode onEndOfFrame calls the same drivers once a due time has passed. Server values reach readers
 * in two steps, a successful fetch and then an activation. The mutex covers the records, listener,
 * handlers and crash-reporting flag; pending tasks and configuration state are used without it and
 * belong to the main thread.
 */
#include "platform/firebase/firebase_stand_in.h"

#include <ctime>

#include "engine/base/error.h"
#include "engine/base/format.h"
#include "engine/core/engine.h"

namespace firebase {
namespace {

constexpr double kDependencyDelay = 0.1;  // s of real time in automatic mode
constexpr double kFetchDelay = 0.5;
// Added to wall-clock time, while the two delays above are measured on the engine's real-time
// clock.
constexpr int kThrottleSeconds = 60;

const char* StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// The tolerance keeps a rounding error from costing a frame: with due 0.1 and now 0.099995 the
// difference is -0.000005, which already counts as due.
bool Due(double due, double now) {
    return now - due >= -1e-5;
}

}  // namespace

std::string_view ConsentTypeName(ConsentType type) {
    switch (type) {
        case ConsentType::AdStorage:
            return "AdStorage";
        case ConsentType::AnalyticsStorage:
            return "AnalyticsStorage";
        case ConsentType::AdUserData:
            return "AdUserData";
        case ConsentType::AdPersonalization:
            return "AdPersonalization";
    }
    return "?";
}

std::string ParameterText(const Parameter& parameter) {
    if (const auto* text = std::get_if<std::string>(&parameter.value)) {
        return *text;
    }
    // The variant holds either a string or a double, so a failed string test leaves the double.
    return engine::formatDouble(std::get<double>(parameter.value));
}

// Fractions of a second are not printed. The result has 20 characters for a four-digit year, which
// fits the buffer with its terminator.
std::string InstantText(engine::Time::WallClock::time_point instant) {
    const std::time_t seconds = engine::Time::WallClock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Matching is exact and case-sensitive, so "OK" gives nullopt and the caller decides what an
// unknown name means.
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view name) {
    if (name == "ok") {
        return FetchOutcome::Ok;
    }
    if (name == "offline") {
        return FetchOutcome::Offline;
    }
    if (name == "throttled") {
        return FetchOutcome::Throttled;
    }
    if (name == "pending") {
        return FetchOutcome::Pending;
    }
    if (name == "error") {
        return FetchOutcome::Error;
    }
    return std::nullopt;
}

FirebaseStandIn& FirebaseStandIn::of(engine::Engine& engine) {
    return engine.findOrAddSystem<FirebaseStandIn>();
}

FirebaseStandIn::FirebaseStandIn(engine::Engine& engine)
    : engine_(engine),
      mainThread_(std::this_thread::get_id()),
      thread_([&engine](const std::string& message) { engine.log().exception(message); }) {}

FirebaseStandIn::~FirebaseStandIn() {
    // The destructor body runs before any member is destroyed, so deliveries finishing here still
    // find the whole object.
    thread_.waitIdle();
}

// Takes the mutex itself, and std::mutex is not recursive: callers must record before they lock,
// as the setters and subscriptions below do.
void FirebaseStandIn::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

// Callers run this before record, so a rejected call shows up in the log but not in calls().
void FirebaseStandIn::checkMainThread(std::string_view call) const {
    if (std::this_thread::get_id() != mainThread_) {
        const std::string message =
            std::string(call) + " was called from a thread other than the main thread.";
        engine_.log().error(message);
        throw engine::EngineError(message);
    }
}

void FirebaseStandIn::emit(const std::string& line) {
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(line);
        // The listener is copied under the lock and called after it is released, so it may call
        // loggedEvents() or setEventListener() without deadlock.
        listener = eventListener_;
    }
    if (listener) {
        listener(line);
    }
}

bool FirebaseStandIn::offline() const {
    return engine_.device().reachability == engine::NetworkReachability::None;
}

Task<DependencyStatus> FirebaseStandIn::CheckAndFixDependenciesAsync() {
    checkMainThread("CheckAndFixDependenciesAsync");
    record("CheckAndFixDependenciesAsync");
    // A new request replaces the pending one, so the drivers answer only the task of the latest
    // call.
    dependencyTask_ = Task<DependencyStatus>();
    if (automatic_) {
        // The due time is set only if automatic mode is already on; a request made earlier still
        // waits for a driver call.
        dependencyDue_ = engine_.time().realTime() + kDependencyDelay;
    }
    return *dependencyTask_;
}

void FirebaseStandIn::TouchDefaultInstance() {
    record("DefaultInstance");
}

// Keeps the table's order and any duplicates, for example "SetConsent AdStorage=Granted
// AdUserData=Denied".
void FirebaseStandIn::SetConsent(const ConsentTable& consent) {
    std::string call = "SetConsent";
    for (const auto& [type, status] : consent) {
        call += ' ';
        call += ConsentTypeName(type);
        call += status == ConsentStatus::Granted ? "=Granted" : "=Denied";
    }
    record(std::move(call));
}

void FirebaseStandIn::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void FirebaseStandIn::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    std::string line = name;
    for (const Parameter& p : parameters) {
        line += ' ' + p.name + '=' + ParameterText(p);
    }
    // Recorded before the possible throw, so a failed send appears in calls() but not in
    // loggedEvents(). Name "start" with mode "hard" gives "LogEvent start mode=hard" here and
    // "analytics firebase start mode=hard" there.
    record("LogEvent " + line);
    if (raiseOnLogEvent) {
        throw engine::EngineError("analytics send failed");
    }
    emit("analytics firebase " + line);
}

void FirebaseStandIn::SetCrashlyticsCollectionEnabled(bool enabled) {
    record(std::string("IsCrashlyticsCollectionEnabled=") + (enabled ? "true" : "false"));
    std::lock_guard lock(mutex_);
    crashlytics_ = enabled;
}

bool FirebaseStandIn::IsCrashlyticsCollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return crashlytics_;
}

void FirebaseStandIn::SubscribeTokenReceived(
    std::function<void(const TokenReceivedEventArgs&)> handler) {
    record("TokenReceived +=");
    std::lock_guard lock(mutex_);
    tokenHandlers_.push_back(std::move(handler));
}

void FirebaseStandIn::SubscribeMessageReceived(
    std::function<void(const MessageReceivedEventArgs&)> handler) {
    record("MessageReceived +=");
    std::lock_guard lock(mutex_);
    messageHandlers_.push_back(std::move(handler));
}

// The expiration is only recorded; no cached result shortens a fetch.
Task<Unit> FirebaseStandIn::FetchAsync(std::uint64_t cacheExpirationSeconds) {
    checkMainThread("FetchAsync");
    record("FetchAsync " + std::to_string(cacheExpirationSeconds));
    // An automatic Error outcome throws here only while the device is online. Offline, the fetch
    // starts and fails later through its task. The throw comes after the record but before
    // fetchTask_ changes, so an earlier pending fetch stays pending.
    const bool raise =
        raiseOnFetch || (automatic_ && automatic_->fetch == FetchOutcome::Error && !offline());
    if (raise) {
        throw engine::EngineError("Remote Config fetch could not be started");
    }
    fetchTask_ = Task<Unit>();
    if (automatic_) {
        fetchDue_ = engine_.time().realTime() + kFetchDelay;
    }
    return *fetchTask_;
}

ConfigInfo FirebaseStandIn::Info() const {
    return info_;
}

Task<bool> FirebaseStandIn::ActivateAsync() {
    checkMainThread("ActivateAsync");
    record("ActivateAsync");
    activateTask_ = Task<bool>();
    // Activation has no delay: in automatic mode it ends at the next onEndOfFrame.
    activationDue_ = automatic_.has_value();
    return *activateTask_;
}

// An unknown key gives a default ConfigValue, which looks the same as an active key with empty
// text; AllValues() tells them apart.
ConfigValue FirebaseStandIn::GetValue(const std::string& key) const {
    const auto it = active_.find(key);
    return it == active_.end() ? ConfigValue() : it->second;
}

// Shares the event list and listener with LogEvent, told apart by the "analytics engine" prefix,
// and ignores raiseOnLogEvent.
void FirebaseStandIn::CustomEvent(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& table) {
    std::string line = name;
    for (const auto& [key, value] : table) {
        line += ' ' + key + '=' + value;
    }
    record("CustomEvent " + line);
    emit("analytics engine " + line);
}

std::vector<std::string> FirebaseStandIn::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Empties both records under one lock; subscriptions, pending tasks and configuration values stay.
void FirebaseStandIn::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    events_.clear();
}

std::vector<std::string> FirebaseStandIn::loggedEvents() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void FirebaseStandIn::setEventListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    eventListener_ = std::move(listener);
}

// Does nothing when no request is pending, which also covers a due time that outlives a task
// answered by hand.
void FirebaseStandIn::answerDependencies(DependencyStatus status) {
    if (!dependencyTask_) {
        return;
    }
    Task<DependencyStatus> task = *dependencyTask_;
    // The local copy shares the task's state, so the member can be cleared before delivery and a
    // second answer finds nothing to end.
    dependencyTask_.reset();
    record(std::string("answer dependencies ") + StatusName(status));
    thread_.deliverAndJoin([task, status]() mutable { task.complete(status); });
}

void FirebaseStandIn::faultDependencies(const std::string& error) {
    if (!dependencyTask_) {
        return;
    }
    Task<DependencyStatus> task = *dependencyTask_;
    dependencyTask_.reset();
    thread_.deliverAndJoin([task, error]() mutable { task.fault(error); });
}

// Readers see these values only after finishFetch(Ok) and then finishActivation.
void FirebaseStandIn::setServerValues(std::vector<std::pair<std::string, std::string>> values) {
    server_ = std::move(values);
}

// Only Ok moves FetchTime and replaces the fetched values. The failure reason of an earlier fetch
// survives a success, so it has meaning only while LastFetchStatus is Failure.
void FirebaseStandIn::finishFetch(FetchOutcome outcome) {
    if (!fetchTask_) {
        return;
    }
    Task<Unit> task = *fetchTask_;
    fetchTask_.reset();
    const auto now = engine_.time().wallNow();
    // The outcome is settled before the completion is delivered, as the service does.
    switch (outcome) {
        case FetchOutcome::Ok:
            info_.LastFetchStatus = LastFetchStatus::Success;
            info_.FetchTime = now;
            // Cleared first so that keys the server no longer holds disappear; for a duplicate key
            // the last value wins.
            fetched_.clear();
            for (const auto& [key, value] : server_) {
                fetched_[key] = value;
            }
            fetchedValues_ = true;
            thread_.deliverAndJoin([task]() mutable { task.complete(Unit{}); });
            return;
        case FetchOutcome::Pending:
            info_.LastFetchStatus = LastFetchStatus::Pending;
            // The task completes successfully although no values arrived, so a caller has to check
            // Info() as well as the task.
            thread_.deliverAndJoin([task]() mutable { task.complete(Unit{}); });
            return;
        case FetchOutcome::Throttled:
            info_.LastFetchStatus = LastFetchStatus::Failure;
            info_.LastFetchFailureReason = FetchFailureReason::Throttled;
            // A fetch throttled at 12:00:00 reports 12:01:00 as the end of the throttling.
            info_.ThrottledEndTime = now + std::chrono::seconds(kThrottleSeconds);
            thread_.deliverAndJoin([task]() mutable { task.fault("fetch throttled"); });
            return;
        case FetchOutcome::Offline:
        case FetchOutcome::Error:
            info_.LastFetchStatus = LastFetchStatus::Failure;
            info_.LastFetchFailureReason = FetchFailureReason::Error;
            thread_.deliverAndJoin([task]() mutable { task.fault("fetch failed"); });
            return;
    }
}

// Ends the task as cancelled and leaves Info() and the fetched values as they were.
void FirebaseStandIn::cancelFetch() {
    if (!fetchTask_) {
        return;
    }
    Task<Unit> task = *fetchTask_;
    fetchTask_.reset();
    thread_.deliverAndJoin([task]() mutable { task.cancel(); });
}

// The flag is handed to the task as given; it is not worked out by comparing old and new values.
void FirebaseStandIn::finishActivation(bool changed) {
    if (!activateTask_) {
        return;
    }
    Task<bool> task = *activateTask_;
    activateTask_.reset();
    activationDue_ = false;
    // Without a fetch since the last activation the active values stay. Otherwise the whole set is
    // replaced before the task completes, so continuations read the new values.
    if (fetchedValues_) {
        active_.clear();
        for (const auto& [key, value] : fetched_) {
            active_[key] = ConfigValue(value);
        }
        fetchedValues_ = false;
    }
    thread_.deliverAndJoin([task, changed]() mutable { task.complete(changed); });
}

void FirebaseStandIn::deliverToken(const std::string& token) {
    std::vector<std::function<void(const TokenReceivedEventArgs&)>> handlers;
    {
        std::lock_guard lock(mutex_);
        // Handlers run from a copy without the lock, so they may subscribe or make recorded calls.
        // One added during delivery waits for the next token, and earlier tokens are not replayed.
        handlers = tokenHandlers_;
    }
    thread_.deliverAndJoin([handlers, token] {
        for (const auto& handler : handlers) {
            handler(TokenReceivedEventArgs{token});
        }
    });
}

void FirebaseStandIn::deliverMessage(const Message& message) {
    std::vector<std::function<void(const MessageReceivedEventArgs&)>> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers = messageHandlers_;
    }
    // The message is captured by value, so the handlers on the delivery thread do not depend on
    // the caller's object.
    thread_.deliverAndJoin([handlers, message] {
        for (const auto& handler : handlers) {
            handler(MessageReceivedEventArgs{message});
        }
    });
}

void FirebaseStandIn::setAutomatic(Automatic settings) {
    automatic_ = settings;
}

// The steps are independent, so several operations can end in one frame. A fetch started at 2.0 s
// ends at the first frame from about 2.5 s on.
void FirebaseStandIn::onEndOfFrame() {
    if (!automatic_) {
        return;
    }
    const double now = engine_.time().realTime();
    if (dependencyDue_ && Due(*dependencyDue_, now)) {
        dependencyDue_.reset();
        answerDependencies(automatic_->dependencies);
    }
    if (fetchDue_ && Due(*fetchDue_, now)) {
        fetchDue_.reset();
        // Reachability is read when the fetch ends, so a connection lost during the delay still
        // makes it fail as offline.
        finishFetch(offline() ? FetchOutcome::Offline : automatic_->fetch);
    }
    if (activationDue_) {
        finishActivation(true);
    }
}

}  // namespace firebase
