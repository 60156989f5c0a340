#pragma once

// The body drag of a car with `offroadValue` of its wheels (0..1) on rough ground: the firm
// ground's drag plus a share that a better offroad ability shrinks. An ability of 0 or less
// (or none at all) counts as 1, so the drag stays finite.
float OffroadDrag(float defaultDrag, float offroadValue, float offroadAbility);
