/*
 * Checks that the static configuration fields start at their built-in defaults and get them back
 * from ResetServicesStatics. Both tests compare against one shared list, so a changed default has
 * to be changed there as well. The fields belong to the whole process: the first test needs them
 * untouched by earlier code, and the second overwrites every listed field before it resets them.
 */
#include <gtest/gtest.h>

#include "services/analytics/zq_remote_config.h"
#include "services/register_services_components.h"

namespace {

using R = ZQRemoteConfig;

void ExpectBuiltInValues() {
    EXPECT_TRUE(R::deviceIds.empty());
    EXPECT_TRUE(R::Use_AppOpen_Ad);
    EXPECT_EQ(R::Rate_us_popup, 60);
    EXPECT_EQ(R::adDelayTime_sdk, 0);
    EXPECT_FALSE(R::use_admob_appOpen);
    EXPECT_TRUE(R::use_admob_banner);
    EXPECT_EQ(R::Intr_timer_ad, 60);
    for (bool on : {R::ApOpn_first_time, R::Im_all, R::Intr_shp_cls, R::Intr_car_dmg,
                    R::Intr_driving_btn, R::Intr_grg_bck, R::Intr_sting_clos, R::Intr_chapterslct_1,
                    R::Intr_chapterslct_2_Onw, R::Inter_flag, R::Inter_Difficulty, R::Inter_Mode,
                    R::Mrec_timer_ad, R::Mrec_rateus, R::Mrec_flag}) {
        EXPECT_TRUE(on);
    }
}

TEST(ZQRemoteConfigTest, BeforeAnyFetchEveryValueIsItsBuiltInDefault) {
    ExpectBuiltInValues();
}

TEST(ZQRemoteConfigTest, TheServiceResetRestoresEveryValue) {
    R::deviceIds = {"abc"};
    R::Use_AppOpen_Ad = false;
    R::Rate_us_popup = 5;
    R::adDelayTime_sdk = 9;
    R::use_admob_appOpen = true;
    R::use_admob_banner = false;
    R::Intr_timer_ad = 0;
    // Pointers let the loop write to the statics themselves; false is the opposite of each
    // default, so a flag the reset misses fails.
    for (bool* flag :
         {&R::ApOpn_first_time, &R::Im_all, &R::Intr_shp_cls, &R::Intr_car_dmg,
          &R::Intr_driving_btn, &R::Intr_grg_bck, &R::Intr_sting_clos, &R::Intr_chapterslct_1,
          &R::Intr_chapterslct_2_Onw, &R::Inter_flag, &R::Inter_Difficulty, &R::Inter_Mode,
          &R::Mrec_timer_ad, &R::Mrec_rateus, &R::Mrec_flag}) {
        *flag = false;
    }
    ResetServicesStatics();
    ExpectBuiltInValues();
}

}  // namespace
