#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/ads/max/max_stand_in.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_ids.h"
#include "services/analytics/zq_analysis_manager.h"
#include "state/prefs/pref_access.h"
#include "tests/services/services_fixture.h"

namespace services_test {

using platform::max::ErrorCode;
using platform::max::FullScreenFormat;
using platform::max::MaxStandIn;
using platform::max::ViewFormat;

// Counts the ad kinds and revenue it is handed.
class CountingAnalytics : public ZQAnalysisManager {
  public:
    // Left empty so that the base class's own start-up does not run in these tests.
    void Start() override {}
    // Both overloads write to one list, which keeps the order of full-screen and view ads. The
    // prefix keeps equal enum numbers apart, as in "full 2" and "view 2".
    void AdAnalysis(AdController::AdType kind) override {
        kinds.push_back("full " + std::to_string(static_cast<int>(kind)));
    }
    void AdAnalysis(AdController::BannerAdTypes kind) override {
        kinds.push_back("view " + std::to_string(static_cast<int>(kind)));
    }
    void PaidAdAnalytics(const std::string&, const platform::max::AdInfo& info) override {
        revenue.push_back(info.AdFormat);
    }
    std::vector<std::string> kinds;
    std::vector<std::string> revenue;
};

// The shipped content (for the ad unit ids), a controller on a service object and the
// scripted network. Nothing answers by itself: each test drives the network.
class AdControllerTest : public ServicesTest {
  protected:
    AdControllerTest() {
        testsupport::HarnessOptions options;
        options.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
        Reset(options);
    }

    AdController& Create() {
        engine::GameObject& object = engine().createObject("Services");
        // Analytics goes on first, so it is already on the object when the controller is added.
        analytics = &object.AddComponent<CountingAnalytics>();
        controller = &object.AddComponent<AdController>();
        return *controller;
    }

    // Created, started and initialised; the first frame delivered the initialisation.
    AdController& Started() {
        Create();
        controller->StartAdController();
        max().completeInit();
        harness().frame();
        return *controller;
    }

    MaxStandIn& max() { return *MaxStandIn::Of(engine()); }
    // Returns whole entries, with ad unit and placement, where countCalls gives only a number.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) {
        std::vector<std::string> out;
        for (const std::string& call : max().calls()) {
            if (call.starts_with(prefix)) {
                out.push_back(call);
            }
        }
        return out;
    }
    double GameTime() { return engine().time().time(); }
    bool Logged(std::string_view text) { return log().contains(engine::LogLevel::Info, text); }
    int Pref(const IntPref& pref) { return GetPref(engine().prefs(), pref); }

    // Both pointers are set by Create and refer to components of the current engine's object.
    // After a reset, call Create or Started again before using them.
    AdController* controller = nullptr;
    CountingAnalytics* analytics = nullptr;
};

}  // namespace services_test
