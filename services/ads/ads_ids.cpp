/*
 * Reads the ad ids from content, checks their form and hands them out by role. The first getter
 * call runs Load through Ids, and the result stays in ids_, shared by the getters, until
 * ResetStatics drops it. Load returns an object even on failure, so callers get empty strings
 * rather than a null. That empty result is kept too, so the first read should come once the engine
 * is running and the setting can be loaded.
 */
#include "services/ads/ads_ids.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace {

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
// Plain ASCII ranges; std::isalnum would depend on the current C locale.
bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Keeps a well-formed (or empty) id; anything else is logged and dropped.
void CheckId(engine::Engine& engine, std::string& id, const char* role,
             bool (*wellFormed)(const std::string&)) {
    if (!id.empty() && !wellFormed(id)) {
        engine.log().error(std::string("The ad setting \"") + AdUnitIds::kResourcePath + "\" " +
                           role + " is not of the expected form; that format stays off");
        id.clear();
    }
}

std::shared_ptr<const AdUnitIds> Load() {
    auto ids = std::make_shared<AdUnitIds>();
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) {
        return ids;
    }
    std::shared_ptr<AdUnitIds> loaded =
        running->resources().load<AdUnitIds>(AdUnitIds::kResourcePath);
    if (!loaded) {
        running->log().error(std::string("The ad setting \"") + AdUnitIds::kResourcePath +
                             "\" could not be loaded; every ad format stays off");
        return ids;
    }
    *ids = *loaded;
    // The checks work on the copy, so clearing a malformed id leaves the loaded asset unchanged.
    // One bad id does not affect the others.
    CheckId(*running, ids->sdkKey, "sdkKey", &IsSdkKeyForm);
    CheckId(*running, ids->interstitial, "interstitial", &IsAdUnitIdForm);
    CheckId(*running, ids->rewarded, "rewarded", &IsAdUnitIdForm);
    CheckId(*running, ids->banner, "banner", &IsAdUnitIdForm);
    CheckId(*running, ids->mrec, "mrec", &IsAdUnitIdForm);
    CheckId(*running, ids->appOpen, "appOpen", &IsAdUnitIdForm);
    return ids;
}

}  // namespace

// The field names must match those in the content setting.
void AdUnitIds::Register(engine::ComponentRegistry& registry) {
    registry.asset<AdUnitIds>("AdUnitIds")
        .field("sdkKey", &AdUnitIds::sdkKey)
        .field("interstitial", &AdUnitIds::interstitial)
        .field("rewarded", &AdUnitIds::rewarded)
        .field("banner", &AdUnitIds::banner)
        .field("mrec", &AdUnitIds::mrec)
        .field("appOpen", &AdUnitIds::appOpen);
}

const AdUnitIds& AdsIds::Ids() {
    if (!ids_) {
        ids_ = Load();
    }
    return *ids_;
}

const std::string& AdsIds::SDKKey() {
    return Ids().sdkKey;
}
const std::string& AdsIds::InterstitialAdUnitId() {
    return Ids().interstitial;
}
const std::string& AdsIds::RewardedAdUnitId() {
    return Ids().rewarded;
}
const std::string& AdsIds::BannerAdUnitId() {
    return Ids().banner;
}
const std::string& AdsIds::MRECBannerAdUnitId() {
    return Ids().mrec;
}
const std::string& AdsIds::AppOpenAdUnitId_MAX() {
    return Ids().appOpen;
}

// References returned by the getters point into this object, so do not hold them across a reset.
void AdsIds::ResetStatics() {
    ids_.reset();
}

bool IsAdUnitIdForm(const std::string& id) {
    // Upper case fails: sixteen characters with one 'A' among them are rejected.
    return id.size() == 16 && std::all_of(id.begin(), id.end(), IsLowerHex);
}

bool IsSdkKeyForm(const std::string& key) {
    return key.size() == 86 && std::count(key.begin(), key.end(), '_') == 1 &&
           std::all_of(key.begin(), key.end(),
                       [](char c) { return c == '_' || IsLetterOrDigit(c); });
}
