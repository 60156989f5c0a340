/*
 * Keeps the count of rewarded videos watched for a paint colour in the preferences, and registers
 * the customisation screen's records by field name. The count is not part of BodyColor: both
 * accessors build the same key from the colour and go to the preferences, so copies of a record
 * agree.
 */
#include "garage/customisation/customization_records.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/saved_color.h"

namespace customization {

// The suffix is spelled in two places; this stops the build if they drift apart, since the key
// below uses only the PrefKeys one.
static_assert(BodyColor::VideosWatchedKey == PrefKeys::kVideosWatchedSuffix);

namespace {

// The key depends on the colour, not on its place in the list: entries can be reordered freely,
// two of the same colour share a count, and an edited colour starts another.
std::string CounterKey(const engine::Color& color) {
    return PrefKeys::ColorVideosWatched(SavedColor::TextForm(color));
}

}  // namespace

int BodyColor::VideosWatched() const {
    return engine::Engine::current().prefs().getInt(CounterKey(MainBodyColor));
}

// Takes the new total, not an increment. With VideosToUnlock 3, a total of 2 leaves the colour
// locked and 3 unlocks it. The method is const because the record itself does not change.
void BodyColor::SetVideosWatched(int count) const {
    engine::Prefs& prefs = engine::Engine::current().prefs();
    const std::string key = CounterKey(MainBodyColor);
    prefs.setInt(key, count);
    // Follows setInt so that the save covers the new count.
    SaveIfImmediate(prefs, key);
}

void RegisterCustomizationRecords(engine::ComponentRegistry& reg) {
    reg.enumNames<CurrentUIScreen>({{"CarSelection", CurrentUIScreen::CarSelection},
                                    {"TyreSelection", CurrentUIScreen::TyreSelection},
                                    {"PaintSelection", CurrentUIScreen::PaintSelection}});
    reg.record<SelectionButtons>("SelectionButtons")
        .field("MainButton", &SelectionButtons::MainButton)
        .field("BuyingstatusImg", &SelectionButtons::BuyingstatusImg)
        .field("Car2unlock_ID", &SelectionButtons::Car2unlock_ID);
    reg.record<Screens>("Screens")
        .field("ScreenID", &Screens::ScreenID)
        .field("MainScreen", &Screens::MainScreen)
        .field("SelectedSpriteMainBtn", &Screens::SelectedSpriteMainBtn)
        .field("UnselectedSpriteMainBtn", &Screens::UnselectedSpriteMainBtn)
        .field("SelectionBtn", &Screens::SelectionBtn)
        .field("BuyBtn", &Screens::BuyBtn)
        .field("AlreadyBoughtBtn", &Screens::AlreadyBoughtBtn)
        .field("RewardedBtn", &Screens::RewardedBtn)
        .field("SelectionButtonsForScreen", &Screens::SelectionButtonsForScreen);
    reg.record<CarStat>("CarStat")
        .field("StatId", &CarStat::StatId)
        .field("StatName", &CarStat::StatName)
        .field("ProgressSlider", &CarStat::ProgressSlider)
        .field("BuyBtn", &CarStat::BuyBtn)
        .field("UpgradePrice", &CarStat::UpgradePrice)
        .field("FullyUpgraded_img", &CarStat::FullyUpgraded_img);
    // The watched count is no field here, as it belongs to the player's preferences and not to the
    // content.
    reg.record<BodyColor>("BodyColor")
        .field("MainBodyColor", &BodyColor::MainBodyColor)
        .field("PricetoUnlock", &BodyColor::PricetoUnlock)
        .field("RewardedUnlock", &BodyColor::RewardedUnlock)
        .field("VideosToUnlock", &BodyColor::VideosToUnlock);
}

}  // namespace customization
