/*
 * Prepares both ad networks for a chosen mode and, for "off", removes the game's ad controller
 * again. InstallAdStandIns belongs before the engine starts and ApplyAdsMode after it, both with
 * the same mode string. IsAdsMode is the check that the command line applies to that string
 * beforehand.
 */
#include "app/ad_stand_ins.h"

#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "platform/ads/max/max_stand_in.h"
#include "services/ads/ad_controller.h"
#include "services/analytics/zq_remote_config.h"

namespace app {

namespace {
constexpr const char* kFailPrefix = "fail:";

std::string FailCode(const std::string& mode) {
    // Searching backwards from position 0 makes this a prefix test. "fail:X" gives "X"; "fill",
    // "off" and a bare "fail:" all give an empty text.
    return mode.rfind(kFailPrefix, 0) == 0 ? mode.substr(std::string(kFailPrefix).size()) : "";
}
}  // namespace

bool IsAdsMode(const std::string& mode) {
    if (mode == "fill" || mode == "off") {
        return true;
    }
    const std::string code = FailCode(mode);
    // The emptiness test refuses a bare "fail:" before the code is looked up.
    return !code.empty() && platform::max::ParseErrorCode(code).has_value();
}

void InstallAdStandIns(engine::Engine& engine, const std::string& mode, std::ostream& out) {
    using platform::max::FullScreenFormat;
    using platform::max::ViewFormat;
    platform::max::MaxStandIn& max = platform::max::MaxStandIn::Install(engine);
    platform::admob::AdmobStandIn& admob = platform::admob::AdmobStandIn::Install(engine);
    max.setAutomatic(true);
    admob.setAutomatic(true);
    // The callback keeps this pointer, so the stream has to outlive the engine's last ad event.
    std::ostream* sink = &out;
    max.onFullScreen = [sink](std::string_view format, bool shown, const std::string& placement) {
        *sink << "ad " << format;
        if (shown) {
            *sink << " shown " << (placement.empty() ? "-" : placement);
        } else {
            *sink << " closed";
        }
        *sink << '\n';
    };
    const std::string code = FailCode(mode);
    // MAX takes the parsed code and AdMob the original text, so both have to be set for a failure
    // to cover every format.
    if (const auto parsed = platform::max::ParseErrorCode(code)) {
        for (FullScreenFormat f : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
                                   FullScreenFormat::AppOpen}) {
            max.setFail(f, *parsed, -1);
        }
        max.setFail(ViewFormat::Banner, *parsed, -1);
        max.setFail(ViewFormat::MRec, *parsed, -1);
        admob.setBannerFailure(code, -1);
        admob.setAppOpenFailure(code, -1);
    }
}

void ApplyAdsMode(engine::Engine& engine, const std::string& mode) {
    if (mode != "off") {
        return;
    }
    if (AdController* controller = AdController::instance.get()) {
        // The controller is destroyed while the instance still leads to it; the reference is
        // dropped afterwards, so later lookups find none.
        engine.destroy(*controller);
    }
    AdController::instance.reset();
}

}  // namespace app
