#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/math/bounds.h"
#include "engine/base/math/vector2.h"
#include "engine/window/blur_pass.h"
#include "engine/window/gl_math.h"
#include "engine/window/gl_program.h"
#include "engine/window/gpu_meshes.h"
#include "engine/window/lit_program.h"
#include "engine/window/particle_painter.h"
#include "engine/window/scene_lights.h"
#include "engine/window/texture_cache.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
class Camera;
}  // namespace engine

namespace engine::window {

struct DrawStats {
    int drawCalls = 0;
    long triangles = 0;
};

// Draws the 3D part of a frame. First every camera that draws into a render texture, then the
// main camera's view into the current framebuffer: the sky, every active mesh renderer of the
// loaded scenes in the camera's view with its first material (main and overlay textures), lit
// by the sun (with a shadow map from quality level 1) and the local lights that reach it, the
// particles, and the camera's blur. Needs a current GL 3.3 context.
class SceneRenderer {
  public:
    SceneRenderer(const WindowLook& look, TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void draw(Engine& engine, const Vector2& viewport, int qualityLevel, DrawStats& stats);
    // The main camera's view-projection of the last frame (identity before any).
    const Mat4& viewProjection() const { return viewProj_; }

  private:
    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        Bounds bounds;  // world
        float color[4];
        float emission[3];
        float metallic, gloss;
        float mainST[4], overlayST[4], overlayColor[4];
        unsigned mainTexture, overlayTexture;
        bool castsShadow, receivesShadow, translucent;
    };
    struct Drawn {
        const Item* item;
        LitVariant variant;
        int lights[kMaxLitLights];
        float distance;
        // Lit only within this pixel rectangle; the copy in `unlit_` fills the rest.
        bool scissored;
        std::array<int, 4> scissor;
    };
    struct View {
        Mat4 viewProj;
        Vector3 eye, forward;
        int width, height;
        int serial;
    };

    LitProgram& litProgram(const LitVariant& variant);
    void collect(Engine& engine);
    void drawView(Engine& engine, const Camera* camera, unsigned target, int width, int height,
                  int qualityLevel, DrawStats& stats, bool main);
    void drawSky(const Camera* camera, float aspect);
    void drawShadowMap(const View& view);
    void drawItems(const View& view, const std::vector<Drawn>& items, DrawStats& stats);
    void splitByLightReach(const View& view, Drawn& d);

    WindowLook look_;
    TextureCache& textures_;
    GlProgram sky_, depth_;
    int skyForward_, skyRight_, skyUp_, skyTanHalf_, skyTop_, skyHorizon_, skyGround_;
    int depthModel_, depthViewProj_;
    std::map<int, LitProgram> litPrograms_;  // by variant key
    unsigned skyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    GpuMeshes meshes_;
    ParticlePainter particles_;
    BlurPass blur_;
    std::vector<Item> items_;
    std::vector<Drawn> opaque_, unlit_, transparent_;
    std::vector<SceneLight> lights_;
    std::vector<int> touching_;
    Mat4 viewProj_, sunViewProj_;
    int frame_ = 0, viewSerial_ = 0;
};

}  // namespace engine::window
