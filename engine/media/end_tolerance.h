#pragma once

namespace engine {

// Frame times are floats: sixty frames of 1/60 s sum to a hair under a second. Timed media
// (tweens, delays, animation events) within this many seconds, or of a factor, of their end
// have reached it, so the frames that make up a duration end it on the last of them.
inline constexpr double kMediaEndTolerance = 1e-5;

}  // namespace engine
