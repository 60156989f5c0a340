#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"

namespace engine {
class Prefs;
class Log;
}  // namespace engine

// Colours in the preferences store. The saved-colour form is the Base64 text of 17 bytes: a type
// byte 0 (an array of floats), then red, green, blue and alpha as little-endian float32.
// (1, 1, 1, 1) is stored as "AAAAgD8AAIA/AACAPwAAgD8=".
class SavedColor {
  public:
    // Why a stored text gave no values. NotBase64 is logged as Corrupt too.
    enum class DecodeError { None, NotBase64, Corrupt, NotFloatArray };

    struct Decoded {
        std::vector<float> values;
        DecodeError error = DecodeError::None;
    };

    static std::string Encode(const engine::Color& color);
    static std::string EncodeFloats(const std::vector<float>& values);
    // Text that is not Base64 is NotBase64; a byte count that is not 1 + 4n is Corrupt; a first
    // byte other than 0 is NotFloatArray. All give no values.
    static Decoded DecodeFloats(std::string_view text);

    // Reads the float array under key: no values when the key is absent (nothing logged) or the
    // text is damaged ("Corrupt preference file for " + key, or key + " is not a Float array"
    // logged as errors). The stored text is never changed.
    static std::vector<float> ReadFloatArray(engine::Prefs& prefs, engine::Log& log,
                                             std::string_view key);

    static void Write(engine::Prefs& prefs, std::string_view key, const engine::Color& color);
    // The first four floats under key, or (0, 0, 0, 0) when fewer come back.
    static engine::Color Read(engine::Prefs& prefs, engine::Log& log, std::string_view key);
    // fallback when the key is absent or its text is not Base64 at all, else Read(key).
    static engine::Color Read(engine::Prefs& prefs, engine::Log& log, std::string_view key,
                              const engine::Color& fallback);

    // "RGBA(r, g, b, a)" with three decimals each and a point as decimal separator, whatever the
    // process locale: (1, 0.5, 0, 1) gives "RGBA(1.000, 0.500, 0.000, 1.000)". Used inside keys.
    static std::string TextForm(const engine::Color& color);

  private:
    // Decodes the text under key (present) and logs why it gave no values.
    static Decoded ReadStored(engine::Prefs& prefs, engine::Log& log, const std::string& key);
};
