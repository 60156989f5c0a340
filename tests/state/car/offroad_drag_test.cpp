/*
 * Checks the drag on rough ground, which fits base + 0.2 x offroad value / ability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/car/offroad_drag.h"

namespace {

TEST(OffroadDrag, AbilityShrinksTheRoughGroundShareAndNoAbilityCountsAsOne) {
    struct Case {
        float offroadValue, ability, drag;
    };
    // With ability 2 on fully rough ground: 0.1 + 0.2 x 1 / 2 = 0.2. Zero, negative and NaN
    // abilities divide by 1.
    const Case cases[] = {
        {0.0f, 2.0f, 0.1f},  {1.0f, 2.0f, 0.2f},
        {0.5f, 1.0f, 0.2f},  {1.0f, 0.0f, 0.3f},
        {1.0f, -3.0f, 0.3f}, {1.0f, std::numeric_limits<float>::quiet_NaN(), 0.3f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(OffroadDrag(0.1f, c.offroadValue, c.ability), c.drag)
            << c.offroadValue << " " << c.ability;
    }
}

}  // namespace
