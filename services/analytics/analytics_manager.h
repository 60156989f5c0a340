#pragma once

#include "services/ads/generic_singleton_class.h"

// The older analytics facade. Nothing in the game calls it and every operation returns at once;
// it stays so content that names it still loads.
class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
  public:
    enum class rewardedstate { started, completed, skipped };
    enum class levelState { start, complete, fail };

    bool TimeSpentAnalytics = true;

    void MoreGamesQuit() {}
    void MoreGamesCancel() {}
    void MoreGamesMore() {}
    void PrivacyPolicyConsentYes() {}
    void PrivacyPolicyConsentNo() {}
    void PrivacyPolicyDocumentReading() {}
    void HouseAdsNameEvent() {}
    void HouseAds_SpecificGameEvent_Click() {}
    void otherads() {}
    void adsServed() {}
    void currentVersion() {}
    void GameStartStatus() {}
    void InternetConnection() {}
    void characterUnlock() {}
    void characterDeath() {}
    void miniEvents() {}
    void userTimeSpent() {}
    void rewarded_watch(rewardedstate) {}
    void LevelStatus(levelState) {}
    void rateus() {}
    void moregames() {}
    void AdsLoadStatus() {}
    void InHouseLoadStatus() {}
    void languageSelect() {}
    void AutoFire() {}
    void MatchesWon() {}
    void MatchesLoss() {}
    void crossPromotionAnalysis() {}
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
};
