/*
 * Turns presses in the tuning menu into calls on the shared garage manager. A plating press pushes
 * its preset into the colour setter, previews it and then opens the softness and install controls
 * with a price. A selector press sets a direction on the manager and lets it do the step.
 */
#include "garage/customisation/tuning_buttons.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/the_manager.h"

void MetallicButton::OnClick() {
    TuningColorSetter* setter = tcs.get();
    MainGarageManager* m = mgm.get();
    if (!setter || !m) {
        engine().log().error("Plating preset \"" + gameObject().name() +
                             "\" needs its colour setter and garage");
        return;
    }
    // Both values go in before ApplyColor, which reads them for the metallic painting types; set
    // afterwards, the preview would show the preceding preset.
    setter->colorToSet = metallicColor;
    setter->metallic = metallic;
    setter->ApplyColor();
    garage_ui::SetActive(m->softnessSlider, true);
    m->RefreshPercentage(m->softnessPercentage);
    garage_ui::SetActive(m->installButton, true);
    garage_ui::SetActive(m->paintedSprite, false);
    // The multiplier scales the current metal price before paintPrice sees it: 200 with a
    // multiplier of 3 passes 600.
    m->SetCustomizationPrice(TheManager::paintPrice(m->currentMetalPrice * priceMultiplier));
    garage_ui::SetActive(m->customizationCostParent, true);
}

void PartSelector::OnClick() {
    MainGarageManager* m = mgm.get();
    if (!m) {
        return;
    }
    if (arrayUp) {
        m->currentDirection = 1;
    }
    // Tested second, so down wins if both flags are set; with neither, the manager keeps its
    // earlier direction.
    if (arrayDown) {
        m->currentDirection = -1;
    }
    m->SelectorArrow();
}

void RegisterTuningButtons(engine::ComponentRegistry& reg) {
    reg.add<MetallicButton>("MetallicButton")
        .field("tcs", &MetallicButton::tcs)
        .field("metallicColor", &MetallicButton::metallicColor)
        .field("metallic", &MetallicButton::metallic)
        .field("priceMultiplier", &MetallicButton::priceMultiplier)
        .field("mgm", &MetallicButton::mgm)
        .method("OnClick", &MetallicButton::OnClick);
    reg.add<PartSelector>("PartSelector")
        .field("mgm", &PartSelector::mgm)
        .field("arrayUp", &PartSelector::arrayUp)
        .field("arrayDown", &PartSelector::arrayDown)
        .method("OnClick", &PartSelector::OnClick);
}
