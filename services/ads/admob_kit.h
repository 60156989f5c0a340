#pragma once

#include "engine/core/static_event.h"
#include "services/ads/generic_singleton_class.h"

// Listeners for the second network's initialisation; nothing raises it and nothing listens.
class AdmobInitlizationManager : public GenericSingletonClass<AdmobInitlizationManager> {
  public:
    static inline engine::StaticEvent<> admobSdkInitializationAddition;
    static void ResetStatics() {
        GenericSingletonClass<AdmobInitlizationManager>::ResetStatics();
        admobSdkInitializationAddition.clear();
    }
};

// Keeps its object across loads while enabled; loads nothing itself.
class AppOpenAdLauncher : public GenericSingletonClass<AppOpenAdLauncher> {
  public:
    void OnEnable() override { engine().keepAcrossLoads(gameObject()); }
    void LoadAd() {}
};

// The saved flag "GoogleAppTracking".
class GoogleAppTrackingConstants : public engine::Component {
  public:
    static void setAppTracking(bool shown);
    static bool hasShownGpAppTrackiing();
};
