/*
 * Gives the service tests a fresh engine and recording doubles for the ad controller, the AdMob
 * wrapper and the analytics manager. ServicesTest owns the harness; its Add methods create a
 * double, point it at the shared call log and publish it in the static instance through which
 * services are reached. Since the doubles write to one log, a test can compare the order of calls
 * across services. Statics outlive an engine, so they are reset before a new one is built and
 * again when the fixture goes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ad_controller.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/register_services_components.h"
#include "support/engine_test.h"

namespace services_test {

// Every call that reached a double, in order, as readable lines.
using CallLog = std::vector<std::string>;

// Kinds without a name of their own become "?", so the request is still recorded. The overload for
// banner kinds does the same.
inline const char* KindName(AdController::AdType kind) {
    switch (kind) {
        case AdController::AdType::INTERSTITIAL:
            return "INTERSTITIAL";
        case AdController::AdType::REWARDED:
            return "REWARDED";
        default:
            return "?";
    }
}

inline const char* KindName(AdController::BannerAdTypes kind) {
    switch (kind) {
        case AdController::BannerAdTypes::NATIVE:
            return "NATIVE";
        case AdController::BannerAdTypes::BANNER:
            return "BANNER";
        default:
            return "?";
    }
}

// An ad controller that records each request and answers availability as told.
class RecordingAdController : public AdController {
  public:
    // The action is stored and not run, so a test decides when the ad finishes by calling
    // lastAction. The log line is built first because it asks whether an action was given, which
    // can no longer be told after the move.
    void ShowAd(AdType kind, const std::string& placement, std::function<void()> action) override {
        calls->push_back(std::string("ShowAd ") + KindName(kind) + " " + placement +
                         (action ? " with action" : ""));
        lastAction = std::move(action);
    }
    // Takes its arguments in the opposite order to ShowAd but shares lastAction with it, so the
    // newest request replaces the action of the one before.
    void ShowRewardedAd(std::function<void()> action, const std::string& placement) override {
        calls->push_back("ShowRewardedAd " + placement);
        lastAction = std::move(action);
    }
    void ShowBannerAd(BannerAdTypes kind, const std::string& placement) override {
        calls->push_back(std::string("ShowBannerAd ") + KindName(kind) + " " + placement);
    }
    void StartAdController() override {
        calls->push_back("StartAdController");
        // Real time keeps running at time scale 0, so the start can be compared with the wrapper's
        // initTimes even while the game is frozen.
        startTimes.push_back(engine().time().realTime());
    }
    void HideMRec() override { calls->push_back("HideMRec"); }
    void HideBanner() override { calls->push_back("HideBanner"); }
    bool IsInterstitialAdAvailable() override { return interstitialReady; }
    bool IsInterTimeComplete() override { return interTimeComplete; }
    bool IsRewardedAdAvailable() override { return rewardedReady; }

    // Not owned, and used without a null check, so it must be set before the first recorded call;
    // AddController does that.
    CallLog* calls = nullptr;
    std::function<void()> lastAction;
    std::vector<double> startTimes;  // real time of each StartAdController
    bool interstitialReady = true;
    bool interTimeComplete = true;
    bool rewardedReady = true;
};

class RecordingAdmob : public ZqAdmob {
  public:
    // The base method is not called, so no network starts. The word "wrapper" in the lines keeps
    // this HideBanner apart from the controller's in the shared log.
    void Init() override {
        calls->push_back("wrapper Init");
        initTimes.push_back(engine().time().realTime());
    }
    void ShowBanner() override { calls->push_back("wrapper ShowBanner"); }
    void HideBanner() override { calls->push_back("wrapper HideBanner"); }
    CallLog* calls = nullptr;
    std::vector<double> initTimes;
};

class RecordingAnalytics : public ZQAnalysisManager {
  public:
    // Replaces just the sending of custom events; the rest of the manager's behaviour is
    // inherited.
    void CustomEvent(const std::string& name) override { calls->push_back("event " + name); }
    CallLog* calls = nullptr;
};

// Harness options over the shipped content folder.
inline testsupport::HarnessOptions ShippedContent() {
    testsupport::HarnessOptions options;
    // The source folder comes from a macro set by the build, so the tests do not depend on the
    // working directory.
    options.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    return options;
}

// A fresh engine with the service components, the service statics reset around it.
class ServicesTest : public ::testing::Test {
  protected:
    // Building the engine in the constructor makes it available before a derived SetUp runs.
    ServicesTest() { Reset({}); }
    ~ServicesTest() override { ResetServicesStatics(); }

    // The old engine goes first, so components that touch the statics while shutting down cannot
    // spoil the values just reset. Pointers and references into the old engine are invalid
    // afterwards, but the call log keeps its lines. The service components are added to whatever
    // registrations the caller passed.
    void Reset(testsupport::HarnessOptions options) {
        harness_.reset();
        ResetServicesStatics();
        options.registrations.push_back(&RegisterServicesComponents);
        harness_ = std::make_unique<testsupport::EngineHarness>(std::move(options));
    }

    testsupport::EngineHarness& harness() { return *harness_; }
    engine::Engine& engine() { return harness_->engine(); }
    engine::Log& log() { return harness_->log(); }

    RecordingAdController& AddController() {
        auto& c = engine().createObject("AdController").AddComponent<RecordingAdController>();
        c.calls = &calls;
        // Replaces any instance published earlier, and comes after the log is attached, so the
        // double cannot be reached through the static without one.
        AdController::instance = engine::handleOf<AdController>(c);
        return c;
    }
    RecordingAdmob& AddAdmob() {
        auto& a = engine().createObject("ZqAdmob").AddComponent<RecordingAdmob>();
        a.calls = &calls;
        ZqAdmob::Instance = engine::handleOf<ZqAdmob>(a);
        return a;
    }
    RecordingAnalytics& AddAnalytics() {
        auto& a = engine().createObject("Analytics").AddComponent<RecordingAnalytics>();
        a.calls = &calls;
        ZQAnalysisManager::Instance = engine::handleOf<ZQAnalysisManager>(a);
        return a;
    }

    // Declared before harness_ and therefore destroyed after it, so doubles that still record a
    // call while the engine shuts down write to a live log.
    CallLog calls;

  private:
    std::unique_ptr<testsupport::EngineHarness> harness_;
};

// A content folder holding one resource file.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file is overwritten.
    std::ofstream(path) << text;
}

}  // namespace services_test
