#pragma once

#include "engine/window/gl_program.h"

namespace engine::window {

// What a lit shader variant is compiled with: the software renderer pays for every branch
// and loop on every pixel even when a uniform switches it off, so each is compiled in.
struct LitVariant {
    int lights = 0;  // local lights, 0 to kMaxLitLights
    bool shadows = false;
    bool texture = false;  // the main texture
    bool overlay = false;  // the overlay (vinyl) texture over the base colour

    int key() const {
        return lights * 8 + (shadows ? 4 : 0) + (texture ? 2 : 0) + (overlay ? 1 : 0);
    }
};

inline constexpr int kMaxLitLights = 8;

// The lit shader of one variant with its uniform places looked up once.
struct LitProgram {
    explicit LitProgram(const LitVariant& variant);

    GlProgram program;
    int model, viewProj, sunViewProj, eye, sunDir, sunColor, ambient;
    int color, emission, metallic, gloss, mainST, overlayColor, overlayST;
    int lightPos, lightColor, lightDir, lightCone;
    int mainTex, overlayTex, shadowMap;
    int preparedView = -1;  // the view whose frame-wide uniforms are set
};

}  // namespace engine::window
