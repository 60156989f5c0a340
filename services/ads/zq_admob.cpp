#include "services/ads/zq_admob.h"

void ZqAdmob::ShowBanner() {}
void ZqAdmob::HideBanner() {}
