/*
 * Derives integers, floats, points and identifiers from one shared 32-bit Mersenne Twister. Each
 * draw advances that state, so repeating a sequence takes the same seed and the same calls in the
 * same order.
 */
#include "engine/base/random.h"

namespace engine {

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
    // Returns without drawing, so an empty range does not advance the generator.
    if (max <= min) {
        return min;
    }
    // Widened to 64 bits because the full int range spans 4294967295, too large for an int32. The
    // distribution includes both ends, hence span - 1.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) +
                                     static_cast<std::int64_t>(dist(engine_)));
}

float Random::value() {
    // Dividing by the largest draw makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(engine_()) / 4294967295.0);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

// Redraws points of the square that fall outside the circle, which keeps the spread even but makes
// the number of draws vary.
Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

std::string Random::guid() {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t word = engine_();
        for (int j = 0; j < 4; ++j) {
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
        }
    }
    // Keeps the low four bits and sets the high ones: 0xF7 becomes 0x47, so the 13th digit is 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0f]);
    }
    return out;
}

}  // namespace engine
