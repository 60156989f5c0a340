#include "services/analytics/zq_remote_config.h"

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
