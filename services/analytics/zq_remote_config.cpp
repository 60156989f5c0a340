/*
 * Copies the activated remote values over the static switches, one key at a time. The current
 * value goes into FetchValue both as the default and as the choice of type, so a missing key
 * leaves it as it stands. The device list is read first because the log filter is chosen from it,
 * and that filter decides which messages of the later reads get through.
 */
#include "services/analytics/zq_remote_config.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "services/analytics/zq_analysis_manager.h"

namespace {

template <typename T>
void ReadKey(const char* key, T& value) {
    try {
        // The assignment runs only once FetchValue has returned, so a throw leaves the value
        // whole. An int is read as a double, clamped and truncated: a remote 45.9 becomes 45.
        value = ZQAnalysisManager::FetchValue(key, value);
    } catch (const std::exception& e) {
        engine::Engine::current().log().error(std::string("Remote Config key '") + key +
                                              "' could not be read: " + e.what());
    }
}

}  // namespace

void ZQRemoteConfig::FetchRemoteVariables() {
    ReadKey("deviceIds", deviceIds);
    SetLogStatus();
    ReadKey("Use_AppOpen_Ad", Use_AppOpen_Ad);
    ReadKey("Rate_us_popup", Rate_us_popup);
    ReadKey("adDelayTime_sdk", adDelayTime_sdk);
    ReadKey("use_admob_appOpen", use_admob_appOpen);
    ReadKey("use_admob_banner", use_admob_banner);
    ReadKey("Intr_timer_ad", Intr_timer_ad);
    ReadKey("ApOpn_first_time", ApOpn_first_time);
    ReadKey("Im_all", Im_all);
    ReadKey("Intr_shp_cls", Intr_shp_cls);
    ReadKey("Intr_car_dmg", Intr_car_dmg);
    ReadKey("Intr_driving_btn", Intr_driving_btn);
    ReadKey("Intr_grg_bck", Intr_grg_bck);
    ReadKey("Intr_sting_clos", Intr_sting_clos);
    ReadKey("Intr_chapterslct_1", Intr_chapterslct_1);
    ReadKey("Intr_chapterslct_2_Onw", Intr_chapterslct_2_Onw);
    ReadKey("Inter_flag", Inter_flag);
    ReadKey("Inter_Difficulty", Inter_Difficulty);
    ReadKey("Inter_Mode", Inter_Mode);
    ReadKey("Mrec_timer_ad", Mrec_timer_ad);
    ReadKey("Mrec_rateus", Mrec_rateus);
    ReadKey("Mrec_flag", Mrec_flag);
}

void ZQRemoteConfig::SetLogStatus() {
    engine::Engine& engine = engine::Engine::current();
    const std::string& id = engine.device().uniqueIdentifier;
    // An empty list matches no device and so leads to the stricter filter below.
    if (std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end()) {
        engine.log().setFilter(engine::LogFilter::EveryMessage);
        engine.log().info("Id Found Enabling All logs.");
        return;
    }
    // Logged before the filter is tightened, since an info message would be held back after it;
    // the branch above opens the filter first for the same reason.
    engine.log().info("Id not Found Disable All logs.");
    engine.log().setFilter(engine::LogFilter::WarningsAndWorse);
}

// Repeats the header's initial values by hand, so a changed default has to be changed in both
// places. The log filter is left as it is.
void ZQRemoteConfig::ResetStatics() {
    deviceIds.clear();
    Use_AppOpen_Ad = true;
    Rate_us_popup = 60;
    adDelayTime_sdk = 0;
    use_admob_appOpen = false;
    use_admob_banner = true;
    Intr_timer_ad = 60;
    ApOpn_first_time = true;
    Im_all = true;
    Intr_shp_cls = true;
    Intr_car_dmg = true;
    Intr_driving_btn = true;
    Intr_grg_bck = true;
    Intr_sting_clos = true;
    Intr_chapterslct_1 = true;
    Intr_chapterslct_2_Onw = true;
    Inter_flag = true;
    Inter_Difficulty = true;
    Inter_Mode = true;
    Mrec_timer_ad = true;
    Mrec_rateus = true;
    Mrec_flag = true;
}
