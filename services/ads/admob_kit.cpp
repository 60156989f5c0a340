#include "services/ads/admob_kit.h"

#include "engine/core/engine.h"
#include "state/prefs/pref_access.h"

// The catalogue forces a write of the store with this key.
void GoogleAppTrackingConstants::setAppTracking(bool shown) {
    SetPref(engine::Engine::current().prefs(), PrefKeys::GoogleAppTracking, shown ? 1 : 0);
}

bool GoogleAppTrackingConstants::hasShownGpAppTrackiing() {
    return GetPref(engine::Engine::current().prefs(), PrefKeys::GoogleAppTracking) == 1;
}
