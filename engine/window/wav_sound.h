#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::window {

// A decoded sound: mono samples in [-1, 1] at its own rate.
struct Sound {
    int rate = 0;
    std::vector<float> samples;
    float seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / rate : 0.0f; }
};

// Decodes an uncompressed PCM WAV file (8 or 16 bits, any channel count, mixed down to mono).
// Anything else, or a damaged file, gives an empty sound with the reason in `error`.
Sound decodeWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine::window
