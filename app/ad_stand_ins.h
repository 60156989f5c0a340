#pragma once

#include <iosfwd>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// "fill", "off" or "fail:CODE" with CODE one of the mediation stand-in's error codes.
bool IsAdsMode(const std::string& mode);

// The ad networks' stand-ins for the executable: they answer by themselves and report every
// full-screen ad they show on `out`. "fail:CODE" makes every load fail with CODE.
void InstallAdStandIns(engine::Engine& engine, const std::string& mode, std::ostream& out);

// After the first scene has loaded: with "off" the ad controller goes again, so the game runs
// as without any ad network (a rewarded request grants at once, no timed break).
void ApplyAdsMode(engine::Engine& engine, const std::string& mode);

}  // namespace app
