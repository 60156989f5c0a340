#pragma once

namespace engine {
class Engine;
}

namespace app {

// The kept object "StandInAds": a canvas on which the ad stand-ins' ads appear as a player
// would see them ("FullScreen" with its label and seconds left, "Banner", "MRec" at its place).
void InstallAdOverlay(engine::Engine& engine);

}  // namespace app
