#include "state/behaviours/slider_decrease_value_over_time.h"

#include "engine/core/engine.h"

void SliderDecreaseValueOverTime::Update() {
    if (!slider) {
        return;
    }
    // The slider limits its own value.
    slider->setValue(slider->value() - engine().time().frameTime() / time);
}
