/*
 * Gathers the registration of the colour setter, colour picker, sliders, buttons and stance setter
 * into one call, passing the same registry to each in turn.
 */
#include "garage/customisation/register_customisation_components.h"

#include "garage/customisation/color_picker.h"
#include "garage/customisation/tuning_buttons.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/customisation/tuning_sliders.h"
#include "garage/customisation/tuning_stance_setter.h"

void RegisterCustomisationComponents(engine::ComponentRegistry& registry) {
    RegisterTuningColorSetter(registry);
    RegisterColorPicker(registry);
    RegisterTuningSliders(registry);
    RegisterTuningButtons(registry);
    RegisterTuningStanceSetter(registry);
}
