#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

// The remote switches and timings with their built-in values. Every launch starts from these;
// a successful fetch of the remote configuration overwrites them. Readers ask at the moment of
// use, so a late fetch counts from the next decision on. An instance does nothing.
class ZQRemoteConfig : public engine::Component {
  public:
    static inline std::vector<std::string> deviceIds;  // devices that get every log message
    static inline bool Use_AppOpen_Ad = true;
    static inline int Rate_us_popup = 60;   // s between rate-us prompts
    static inline int adDelayTime_sdk = 0;  // s added to the interstitial and app-open caps
    static inline bool use_admob_appOpen = false;
    static inline bool use_admob_banner = true;  // banner through the wrapper, else the controller
    static inline int Intr_timer_ad = 60;        // s between timed ad breaks; 0 or less: none
    static inline bool ApOpn_first_time = true;
    static inline bool Im_all = true;
    static inline bool Intr_shp_cls = true;
    static inline bool Intr_car_dmg = true;
    static inline bool Intr_driving_btn = true;
    static inline bool Intr_grg_bck = true;
    static inline bool Intr_sting_clos = true;
    static inline bool Intr_chapterslct_1 = true;
    static inline bool Intr_chapterslct_2_Onw = true;
    static inline bool Inter_flag = true;
    static inline bool Inter_Difficulty = true;
    static inline bool Inter_Mode = true;
    static inline bool Mrec_timer_ad = true;
    static inline bool Mrec_rateus = true;
    static inline bool Mrec_flag = true;

    // Replaces every value by the activated remote one, in table order. A key whose remote
    // text cannot be read keeps its value (logged) and the rest are still read. The log filter
    // is settled right after "deviceIds", before the other keys are read.
    static void FetchRemoteVariables();
    // Every message on a listed device, warnings and worse elsewhere.
    static void SetLogStatus();

    // Back to the built-in values.
    static void ResetStatics();
};
