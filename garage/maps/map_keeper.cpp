/*
 * Handles the unlock button of a map card and registers the map components. A press hands the
 * card's price to the garage manager and starts the unlock there, provided the manager reports a
 * centred card with the same mapID.
 */
#include "garage/maps/map_keeper.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/main_garage_manager.h"

void MapButton::OnClick() {
    MainGarageManager* manager = mgm.get();
    MapKeeper* card = gameObject().component<MapKeeper>().get();
    if (!manager || !card) {
        return;
    }
    const MapKeeper* centred = manager->CentredMapKeeper();
    // Cards are matched by mapID, not by address: with "2" centred, a press on card "1" ends here.
    if (!centred || centred->mapID != card->mapID) {
        return;
    }
    // UnlockMap takes no argument, so the price has to be in the manager before the call.
    manager->currentPrice = card->mapPrice;
    manager->UnlockMap();
}

void RegisterMapComponents(engine::ComponentRegistry& reg) {
    using K = MapKeeper;
    reg.add<K>("MapKeeper")
        .field("mapID", &K::mapID)
        .field("mapTitle", &K::mapTitle)
        .field("mapPrice", &K::mapPrice)
        .field("mapSceneName", &K::mapSceneName)
        .field("mapTexture", &K::mapTexture)
        .field("lockedParent", &K::lockedParent)
        .field("unlockedParent", &K::unlockedParent)
        .field("titleLabel", &K::titleLabel)
        .field("bestScoreLabel", &K::bestScoreLabel)
        .field("carBestLabel", &K::carBestLabel)
        .field("totalDriftLabel", &K::totalDriftLabel)
        .field("totalDriftKMLabel", &K::totalDriftKMLabel)
        .field("costLabel", &K::costLabel)
        .field("unlocked", &K::unlocked);
    reg.add<MapButton>("MapButton")
        .field("mgm", &MapButton::mgm)
        .method("OnClick", &MapButton::OnClick);
}
