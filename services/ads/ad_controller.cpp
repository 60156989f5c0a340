#include "services/ads/ad_controller.h"

void AdController::ShowAd(AdType, const std::string&, std::function<void()>) {}
void AdController::ShowRewardedAd(std::function<void()>, const std::string&) {}
void AdController::ShowBannerAd(AdType, const std::string&) {}
void AdController::HideMRec() {}
void AdController::HideBanner() {}
bool AdController::IsInterstitialAdAvailable() {
    return false;
}
bool AdController::IsInterTimeComplete() {
    return false;
}
bool AdController::IsRewardedAdAvailable() {
    return false;
}
