/*
 * Builds the window's look by starting from the defaults of WindowLook and overwriting members
 * from a JSON file. The caller always gets a usable look: a file that can't be read, can't be
 * parsed or isn't an object is logged and leaves the defaults in place. The reference size is
 * checked once all members are read.
 */
#include "engine/window/window_look.h"

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine::window {
namespace {

// Changes `out` only when the whole entry is good; a missing key, a wrong length or a part that
// isn't a number leaves it alone without a log line.
void readColor(const Json& record, const char* key, Color& out) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array() || it->size() < 3 || it->size() > 4) {
        return;
    }
    // Values gather here first, so a bad third part can't leave a half-changed colour. Alpha
    // starts at 1 and not at the default's alpha: a three-number sliderTrack becomes opaque
    // although its default alpha is 0.9.
    float parts[4] = {out.r, out.g, out.b, 1.0f};
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto value = floatFromJson((*it)[i]);
        if (!value) {
            return;
        }
        parts[i] = *value;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace

WindowLook loadWindowLook(const std::filesystem::path& file, Log& log) {
    WindowLook look;
    Json record;
    try {
        record = parseJson(readWholeFile(file));
    } catch (const JsonError& e) {
        log.error("Window look " + file.string() + " is not valid JSON (" + e.what() +
                  "); using the built-in look.");
        return look;
    } catch (const EngineError& e) {
        log.error(std::string("Window look: ") + e.what() + "; using the built-in look.");
        return look;
    }
    // A bare array or number is valid JSON too, but has no members to look up.
    if (!record.is_object()) {
        log.error("Window look " + file.string() + " is not an object; using the built-in look.");
        return look;
    }
    // Each reader gets the member that already holds its default. A new member of WindowLook needs
    // a line here before the file can set it.
    readColor(record, "skyTop", look.skyTop);
    readColor(record, "skyHorizon", look.skyHorizon);
    readColor(record, "skyGround", look.skyGround);
    readVector3(record, "sunDirection", look.sunDirection);
    readColor(record, "sunColor", look.sunColor);
    readFloat(record, "sunIntensity", look.sunIntensity);
    readColor(record, "ambient", look.ambient);
    readColor(record, "sliderTrack", look.sliderTrack);
    readColor(record, "sliderFill", look.sliderFill);
    readColor(record, "overlayText", look.overlayText);
    readFloat(record, "pressedTint", look.pressedTint);
    readFloat(record, "disabledAlpha", look.disabledAlpha);
    readString(record, "font", look.font);
    readFloat(record, "fontBakePixels", look.fontBakePixels);
    readFloat(record, "toolkitLabelHeight", look.toolkitLabelHeight);
    readFloat(record, "lensFlareSize", look.lensFlareSize);
    readFloat(record, "lensFlareMaxBrightness", look.lensFlareMaxBrightness);
    readFloat(record, "referenceWidth", look.referenceWidth);
    readFloat(record, "referenceHeight", look.referenceHeight);
    readFloat(record, "matchWidthOrHeight", look.matchWidthOrHeight);
    readInt(record, "frameRateCap", look.frameRateCap);
    readFloat(record, "shadowDistance", look.shadowDistance);
    readInt(record, "shadowMapSize", look.shadowMapSize);
    readFloat(record, "particleSize", look.particleSize);
    readFloat(record, "particleSpread", look.particleSpread);
    readInt(record, "maxParticles", look.maxParticles);
    // One bad side resets both, which keeps the pair's proportions sensible: 1280x0 becomes
    // 1920x1080, not 1280x1080.
    if (look.referenceWidth <= 0.0f || look.referenceHeight <= 0.0f) {
        log.error("Window look: the reference size must be positive; using 1920x1080.");
        look.referenceWidth = 1920.0f;
        look.referenceHeight = 1080.0f;
    }
    return look;
}

}  // namespace engine::window
