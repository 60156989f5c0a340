#pragma once

#include <filesystem>
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/vector3.h"

namespace engine {
class Log;
}

namespace engine::window {

// How the desktop window draws what the scenes leave to the platform: sky, sun, the look of
// controls that carry no image, the font and the canvas scaler's reference. Designers set it
// in content/window/look.json; a missing or broken file logs an error and keeps these values.
struct WindowLook {
    Color skyTop{0.30f, 0.50f, 0.80f, 1.0f};
    Color skyHorizon{0.80f, 0.86f, 0.92f, 1.0f};
    Color skyGround{0.35f, 0.33f, 0.30f, 1.0f};
    Vector3 sunDirection{-0.4f, -1.0f, 0.3f};  // the way the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
    Color sliderTrack{0.15f, 0.15f, 0.15f, 0.9f};
    Color sliderFill{0.95f, 0.60f, 0.10f, 1.0f};
    Color overlayText{1.0f, 1.0f, 0.4f, 1.0f};
    float pressedTint = 0.75f;   // multiplies a pressed button's colour
    float disabledAlpha = 0.5f;  // multiplies a non-interactable control's alpha
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    float fontBakePixels = 48.0f;
    float toolkitLabelHeight = 0.08f;  // toolkit world units
    float lensFlareSize = 0.08f;       // glow radius at brightness 1, in screen heights
    float lensFlareMaxBrightness = 3.0f;
    float referenceWidth = 1920.0f;
    float referenceHeight = 1080.0f;
    float matchWidthOrHeight = 1.0f;  // 0 matches width, 1 height
    int frameRateCap = 60;            // when the game sets none
    float shadowDistance = 60.0f;     // metres around the camera that the sun's shadow covers
    int shadowMapSize = 1024;
    float particleSize = 0.4f;     // metres across
    float particleSpread = 25.0f;  // degrees off the emitter's forward axis
    int maxParticles = 200;        // per system
};

// Reads the look from a JSON file; any member may be left out.
WindowLook loadWindowLook(const std::filesystem::path& file, Log& log);

}  // namespace engine::window
