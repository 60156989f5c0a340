#include "services/ads/zq_admob.h"

void ZqAdmob::Init() {}
void ZqAdmob::ShowBanner() {}
void ZqAdmob::HideBanner() {}
bool ZqAdmob::IsAppOpenAvailable() {
    return false;
}
void ZqAdmob::ShowAppOpenAd() {}
