#pragma once

#include "engine/core/component.h"
#include "services/ads/generic_singleton_class.h"

// Ad-layer classes that the scenes may hold and that have no members of their own.
class AdmobRewardedInterstitialManager
    : public GenericSingletonClass<AdmobRewardedInterstitialManager> {};
class IdleMrecManager : public GenericSingletonClass<IdleMrecManager> {};
class LowIntersititialManager : public GenericSingletonClass<LowIntersititialManager> {};
class AppOpenAdManager {};
class FindAdsPluginFolder : public engine::Component {};
class ResourcesTextureOptimization : public engine::Component {};
