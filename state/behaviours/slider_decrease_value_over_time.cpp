#include "state/behaviours/slider_decrease_value_over_time.h"

#include "engine/core/engine.h"

void SliderDecreaseValueOverTime::Update() {
    if (!slider) {
        return;
    }
    const float dt = engine().time().frameTime();
    if (dt <= 0.0f) {
        return;  // paused: nothing drains (and a zero time gives no 0 / 0)
    }
    // The slider limits its own value; a time of 0 or less empties it at once.
    slider->setValue(time > 0.0f ? slider->value() - dt / time : 0.0f);
}
