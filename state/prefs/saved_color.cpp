/*
 * Stores a colour as Base64 text over a type byte followed by little-endian floats, and reads it
 * back. Reading goes from the store through Base64Decode and the layout checks in DecodeFloats,
 * and ReadStored logs any failure. Failed decoding leaves the value list empty, which FirstFour
 * turns into a zero colour unless the caller's fallback applies first.
 */
#include "state/prefs/saved_color.h"

#include <bit>
#include <cstring>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "state/prefs/base64.h"

namespace {

// First byte of every encoded array; DecodeFloats refuses data that starts with another value.
constexpr std::uint8_t kFloatArrayType = 0;

// Shifting the bits out low byte first fixes the stored order whatever the machine's own: 1.0f,
// 0x3F800000, is written as 00 00 80 3F.
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
    }
}

float ReadLittleEndian(const std::uint8_t* bytes) {
    std::uint32_t bits = 0;
    // Starts at the last byte, which holds the highest bits, to undo AppendLittleEndian.
    for (int i = 3; i >= 0; --i) {
        bits = (bits << 8) | bytes[i];
    }
    return std::bit_cast<float>(bits);
}

}  // namespace

std::string SavedColor::EncodeFloats(const std::vector<float>& values) {
    std::vector<std::uint8_t> bytes;
    // A colour takes 1 + 4 * 4 = 17 bytes, which become 24 Base64 characters.
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kFloatArrayType);
    for (float value : values) {
        AppendLittleEndian(bytes, value);
    }
    return Base64Encode(bytes);
}

std::string SavedColor::Encode(const engine::Color& color) {
    return EncodeFloats({color.r, color.g, color.b, color.a});
}

SavedColor::Decoded SavedColor::DecodeFloats(std::string_view text) {
    Decoded result;
    const auto bytes = Base64Decode(text);
    // Text that is not Base64 at all is a damaged entry like any other, never an abort.
    if (!bytes) {
        result.error = DecodeError::NotBase64;
        return result;
    }
    // Empty text arrives here as zero bytes and counts as Corrupt, not NotBase64. Testing for
    // empty first also protects the unsigned subtraction and the type byte read below. A type byte
    // alone is valid and holds no floats.
    if (bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        result.error = DecodeError::Corrupt;
        return result;
    }
    if ((*bytes)[0] != kFloatArrayType) {
        result.error = DecodeError::NotFloatArray;
        return result;
    }
    const std::size_t count = (bytes->size() - 1) / 4;
    result.values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        result.values.push_back(ReadLittleEndian(bytes->data() + 1 + 4 * i));
    }
    return result;
}

SavedColor::Decoded SavedColor::ReadStored(engine::Prefs& prefs, engine::Log& log,
                                           const std::string& key) {
    Decoded decoded = DecodeFloats(prefs.getString(key, ""));
    switch (decoded.error) {
        case DecodeError::NotBase64:
        case DecodeError::Corrupt:
            log.error("Corrupt preference file for " + key);
            break;
        case DecodeError::NotFloatArray:
            log.error(key + " is not a " + "Float" + " array");
            break;
        case DecodeError::None:
            break;
    }
    return decoded;
}

std::vector<float> SavedColor::ReadFloatArray(engine::Prefs& prefs, engine::Log& log,
                                              std::string_view key) {
    const std::string keyText(key);
    // A missing key returns quietly; without this test its "" would be decoded and logged as
    // corrupt.
    if (!prefs.hasKey(keyText)) {
        return {};
    }
    return ReadStored(prefs, log, keyText).values;
}

// Only sets the value in the store; saving is left to the caller, as SetPref does through
// SaveIfImmediate.
void SavedColor::Write(engine::Prefs& prefs, std::string_view key, const engine::Color& color) {
    prefs.setString(std::string(key), Encode(color));
}

namespace {

engine::Color FirstFour(const std::vector<float>& values) {
    // Too few values give transparent black, and values past the fourth are ignored.
    if (values.size() < 4) {
        return engine::Color(0, 0, 0, 0);
    }
    return engine::Color(values[0], values[1], values[2], values[3]);
}

}  // namespace

engine::Color SavedColor::Read(engine::Prefs& prefs, engine::Log& log, std::string_view key) {
    return FirstFour(ReadFloatArray(prefs, log, key));
}

engine::Color SavedColor::Read(engine::Prefs& prefs, engine::Log& log, std::string_view key,
                               const engine::Color& fallback) {
    const std::string keyText(key);
    if (!prefs.hasKey(keyText)) {
        return fallback;
    }
    // Calls ReadStored directly because ReadFloatArray drops the error that decides between
    // fallback and zero colour.
    const Decoded decoded = ReadStored(prefs, log, keyText);
    // Text that cannot be decoded at all gives the caller's own choice, not black.
    if (decoded.error == DecodeError::NotBase64) {
        return fallback;
    }
    return FirstFour(decoded.values);
}

// A separate form from the one Write stores: DecodeFloats would reject it, since '(' is outside
// the Base64 alphabet.
std::string SavedColor::TextForm(const engine::Color& color) {
    return "RGBA(" + engine::formatNumber(color.r, "F3") + ", " +
           engine::formatNumber(color.g, "F3") + ", " + engine::formatNumber(color.b, "F3") + ", " +
           engine::formatNumber(color.a, "F3") + ")";
}
