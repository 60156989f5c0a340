/*
 * Keeps a part's watched-video count in the preferences, keyed by partNo, and registers the part's
 * shop fields by name.
 */
#include "state/car/part_properties.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "state/prefs/pref_access.h"

int PartProperties::VideosWatched() const {
    return GetPref(engine().prefs(), PrefKeys::VideosWatched, partNo);
}

// Stores count as the new total; it does not add to the old one, so parts sharing a partNo share
// the count.
void PartProperties::SetVideosWatched(int count) {
    SetPref(engine().prefs(), PrefKeys::VideosWatched, count, partNo);
}

void PartProperties::Register(engine::ComponentRegistry& registry) {
    registry.add<PartProperties>("PartProperties")
        .field("partNo", &PartProperties::partNo)
        .field("price", &PartProperties::price)
        .field("name", &PartProperties::name)
        .field("IsRewardedUnlock", &PartProperties::IsRewardedUnlock)
        .field("VideosToUnlock", &PartProperties::VideosToUnlock);
}
