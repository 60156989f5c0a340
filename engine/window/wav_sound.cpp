/*
 * Decodes a WAV file held in memory into mono float samples. One walk over the chunks collects the
 * format and the sample bytes, and both are checked only afterwards, so their order in the file
 * doesn't matter. A failure fills `error` and returns an empty Sound; success leaves `error`
 * untouched.
 */
#include "engine/window/wav_sound.h"

#include <cstring>

namespace engine::window {
namespace {

// Builds the value low byte first whatever the host's byte order. The caller must have checked
// that four bytes exist at `at`.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

Sound decodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        error = "not a WAV file";
        return {};
    }
    int channels = 0, bits = 0, rate = 0;
    std::span<const std::uint8_t> data;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Subtracting can't wrap, as the loop condition guarantees body <= bytes.size(); adding
        // size to body could where size_t has 32 bits.
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return {};
        }
        if (tagIs(bytes, at, "fmt ")) {
            // The size test also covers the reads below, which reach up to byte 15 of the chunk.
            if (size < 16 || u16(bytes, body) != 1) {
                error = "only uncompressed PCM is supported";
                return {};
            }
            channels = u16(bytes, body + 2);
            rate = static_cast<int>(u32(bytes, body + 4));
            bits = u16(bytes, body + 14);
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            data = bytes.subspan(body, size);
        }
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat || data.empty()) {
        error = haveFormat ? "the file holds no samples" : "the file has no format chunk";
        return {};
    }
    // A stored rate too large for int has turned negative by now and fails the lower bound.
    if (channels < 1 || rate < 1000 || rate > 192000 || (bits != 8 && bits != 16)) {
        error = "unsupported format (" + std::to_string(channels) + " channels, " +
                std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz)";
        return {};
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
    // Division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 2 frames.
    const std::size_t frames = data.size() / frameBytes;
    Sound sound;
    sound.rate = rate;
    sound.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            const std::size_t at = f * frameBytes + static_cast<std::size_t>(c) * (bits / 8);
            // 8-bit samples are unsigned around 128 (0 gives -1, 128 gives 0); 16-bit ones are
            // signed (-32768 gives -1).
            sum += bits == 8
                       ? (static_cast<float>(data[at]) - 128.0f) / 128.0f
                       : static_cast<float>(static_cast<std::int16_t>(u16(data, at))) / 32768.0f;
        }
        sound.samples[f] = sum / static_cast<float>(channels);
    }
    return sound;
}

}  // namespace engine::window
