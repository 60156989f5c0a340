/*
 * Generates the GLSL for one variant of the lit shader and looks up its uniforms. header turns the
 * variant into #defines placed before both stages, and the fragment's #if blocks use them to leave
 * out textures, shadows or lights that the variant lacks. fragmentSource also unrolls the local
 * lights into the text, so the light count is fixed when the program is built. LitProgram then
 * compiles and links the result and stores the uniform locations for whoever draws with it.
 */
#include "engine/window/lit_program.h"

#include <string>

namespace engine::window {
namespace {

// One local light's diffuse share, written out per light (constant indices) for the
// compiler.
std::string lightTerm(int i) {
    // The braces around the block let the same local names repeat for each light. uLightPos.w is 1
    // / range^2, so with range 10 a point 5 away gets fall 1 - 25 * 0.01 = 0.75, squared 0.5625,
    // and nothing from the range outward. The floor on dist2 keeps inversesqrt finite at the light
    // itself. Cone values (10, -8) give half strength at cosine 0.85 and full from 0.9; (0, 1)
    // switches the cone off.
    const std::string n = "[" + std::to_string(i) + "]";
    return "{ vec3 d = uLightPos" + n +
           ".xyz - vWorld;\n"
           "  float dist2 = max(dot(d, d), 1e-6);\n"
           "  float fall = max(1.0 - dist2 * uLightPos" +
           n +
           ".w, 0.0);\n"
           "  vec3 l = d * inversesqrt(dist2);\n"
           "  float cone = clamp(dot(l, -uLightDir" +
           n + ") * uLightCone" + n + ".x + uLightCone" + n +
           ".y, 0.0, 1.0);\n"
           "  local += uLightColor" +
           n + " * (fall * fall * cone * max(dot(vNormal, l), 0.0)); }\n";
}

// The sun's share is worked out per vertex: meshes are drawn with face normals, so its
// diffuse term is constant over a triangle (flat), and its highlight is interpolated. Each
// pixel adds the textures, the shadow and the local lights.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uColor;
uniform float uMetallic;
uniform float uGloss;
uniform vec4 uMainST;
uniform vec4 uOverlayST;
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec3 vDiffuse;  // ambient and sun light reaching the base colour, unshadowed part
flat out vec3 vSunDiffuse;
out vec3 vSunSpecular;
flat out vec3 vAmbientSpecular;
out vec4 vSun;
out vec4 vColor;
out vec2 vUv;
out vec2 vOverlayUv;
// A mesh drawn twice (lit within its lights' reach, unlit elsewhere) must land on the same
// depth both times.
invariant gl_Position;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(uModel) * aNormal);
    vec3 v = normalize(uEye - world.xyz);
    n = dot(n, v) < 0.0 ? -n : n;
    vNormal = n;
    vColor = aColor;
    vUv = aUv * uMainST.xy + uMainST.zw;
    vOverlayUv = aUv * uOverlayST.xy + uOverlayST.zw;
    vec3 base = uColor.rgb * aColor.rgb;
    vec3 f0 = mix(vec3(0.04), base, uMetallic);
    vec3 l = -uSunDir;
    float nl = max(dot(n, l), 0.0);
    // Energy-normalised Blinn-Phong; reflectance from 4% (dielectric) to the base (metal).
    float shininess = exp2(10.0 * clamp(uGloss, 0.0, 1.0) + 1.0);
    vec3 h = normalize(l + v);
    float spec = exp2(shininess * log2(max(dot(n, h), 1e-4))) * (shininess + 8.0) / 25.13;
    float m = 1.0 - max(dot(h, v), 0.0);
    float m2 = m * m;
    vec3 fresnel = f0 + (1.0 - f0) * (m2 * m2 * m);
    vDiffuse = uAmbient * (1.0 - 0.5 * uMetallic);
    vSunDiffuse = uSunColor * nl * (1.0 - uMetallic);
    vSunSpecular = fresnel * spec * uSunColor * nl;
    vAmbientSpecular = f0 * uAmbient * 0.5;
    vSun = uSunViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The shadow test maps clip space from -1..1 to 0..1 and compares a depth 0.003 nearer the sun, so
// that a surface does not shadow itself; the clamps keep points outside the map on its edge. `lit`
// scales only the sun's two terms, leaving ambient, local lights and emission in shadowed areas.
// The overlay blends over the colour by its own alpha and leaves the base alpha alone. The square
// root encodes linear light for display, 0.25 becoming 0.5, and the max before it avoids the root
// of a negative.
const char* kLitFragment = R"(
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec3 vDiffuse;
flat in vec3 vSunDiffuse;
in vec3 vSunSpecular;
flat in vec3 vAmbientSpecular;
in vec4 vSun;
in vec4 vColor;
in vec2 vUv;
in vec2 vOverlayUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
#if TEXTURED
uniform sampler2D uMainTex;
#endif
#if OVERLAY
uniform sampler2D uOverlayTex;
uniform vec4 uOverlayColor;
#endif
#if LIGHT_COUNT > 0
uniform vec4 uLightPos[LIGHT_COUNT];    // xyz, 1 / range^2
uniform vec3 uLightColor[LIGHT_COUNT];
uniform vec3 uLightDir[LIGHT_COUNT];
uniform vec2 uLightCone[LIGHT_COUNT];   // cone factor = clamp(cos * x + y, 0, 1)
#endif
#if SHADOWS
uniform sampler2DShadow uShadowMap;
#endif
out vec4 oColor;

void main() {
    vec4 base = uColor * vColor;
#if TEXTURED
    base *= texture(uMainTex, vUv);
#endif
#if OVERLAY
    vec4 overlay = texture(uOverlayTex, vOverlayUv) * uOverlayColor;
    base.rgb = mix(base.rgb, overlay.rgb, overlay.a);
#endif
    float lit = 1.0;
#if SHADOWS
    vec3 p = vSun.xyz / vSun.w * 0.5 + 0.5;
    lit = texture(uShadowMap, vec3(clamp(p.xy, 0.0, 1.0), min(p.z, 1.0) - 0.003));
#endif
    vec3 light = vDiffuse + vSunDiffuse * lit;
#if LIGHT_COUNT > 0
    vec3 local = vec3(0.0);
    LIGHTS
    light += local * (1.0 - uMetallic);
#endif
    vec3 color = base.rgb * light + vSunSpecular * lit + vAmbientSpecular + uEmission;
    oColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
}
)";

std::string header(const LitVariant& v) {
    // GLSL wants #version ahead of everything else, so this text must come first in each source.
    // The flags are written as 1 or 0 because #if tests numbers.
    return std::string("#version 330 core\n#define LIGHT_COUNT ") + std::to_string(v.lights) +
           "\n#define SHADOWS " + (v.shadows ? "1" : "0") + "\n#define TEXTURED " +
           (v.texture ? "1" : "0") + "\n#define OVERLAY " + (v.overlay ? "1" : "0") + "\n";
}

std::string fragmentSource(const LitVariant& v) {
    std::string lights;
    for (int i = 0; i < v.lights; ++i) {
        lights += lightTerm(i);
    }
    std::string source = header(v) + kLitFragment;
    // The first match is the placeholder inside main: LIGHT_COUNT does not match, as an underscore
    // follows its T. The word must not appear earlier in the shader, not even in a comment. With
    // no lights the placeholder is replaced by nothing.
    const auto at = source.find("LIGHTS");
    if (at != std::string::npos) {
        source.replace(at, 6, lights);
    }
    return source;
}

}  // namespace

// Both source strings are temporaries that live until the GlProgram constructor returns, which is
// long enough because GL copies the text. A compile or link error leaves this constructor as an
// exception.
LitProgram::LitProgram(const LitVariant& variant)
    : program((header(variant) + kLitVertex).c_str(), fragmentSource(variant).c_str()) {
    auto at = [this](const char* name) { return program.uniform(name); };
    // A uniform that the variant compiles out, such as uOverlayTex without an overlay, gets
    // location -1, which glUniform calls silently ignore. Callers can therefore set the same
    // uniforms for every variant.
    model = at("uModel");
    viewProj = at("uViewProj");
    sunViewProj = at("uSunViewProj");
    eye = at("uEye");
    sunDir = at("uSunDir");
    sunColor = at("uSunColor");
    ambient = at("uAmbient");
    color = at("uColor");
    emission = at("uEmission");
    metallic = at("uMetallic");
    gloss = at("uGloss");
    mainST = at("uMainST");
    overlayColor = at("uOverlayColor");
    overlayST = at("uOverlayST");
    // For an array the plain name gives the location of element 0, from which one glUniform call
    // can fill several lights.
    lightPos = at("uLightPos");
    lightColor = at("uLightColor");
    lightDir = at("uLightDir");
    lightCone = at("uLightCone");
    mainTex = at("uMainTex");
    overlayTex = at("uOverlayTex");
    shadowMap = at("uShadowMap");
}

}  // namespace engine::window
