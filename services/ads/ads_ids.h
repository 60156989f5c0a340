#pragma once

#include <memory>
#include <string>

#include "engine/core/asset.h"

namespace engine {
class ComponentRegistry;
}

// The ad account's configuration: the SDK key and one ad unit id per format. It lives in
// content ("Services/AdUnitIds"), not in the code.
class AdUnitIds : public engine::Asset {
  public:
    static inline constexpr const char* kResourcePath = "Services/AdUnitIds";

    std::string sdkKey;
    std::string interstitial;
    std::string rewarded;
    std::string banner;
    std::string mrec;
    std::string appOpen;

    static void Register(engine::ComponentRegistry& registry);
};

// The ids by role, read once from the content setting. A missing setting or an id of the wrong
// form is logged and reads as empty, and an empty id switches its format off.
class AdsIds {
  public:
    static const std::string& SDKKey();
    static const std::string& InterstitialAdUnitId();
    static const std::string& RewardedAdUnitId();
    static const std::string& BannerAdUnitId();
    static const std::string& MRECBannerAdUnitId();
    static const std::string& AppOpenAdUnitId_MAX();

    // Forgets what was read, so the next read loads the setting again.
    static void ResetStatics();

  private:
    static const AdUnitIds& Ids();
    static inline std::shared_ptr<const AdUnitIds> ids_;
};

// An ad unit id: 16 lower-case hexadecimal digits.
bool IsAdUnitIdForm(const std::string& id);
// An SDK key: 86 letters and digits with exactly one underscore.
bool IsSdkKeyForm(const std::string& key);
