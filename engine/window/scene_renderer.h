#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/math/vector2.h"
#include "engine/window/gl_math.h"
#include "engine/window/gl_program.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
class Mesh;
class Camera;
}  // namespace engine

namespace engine::window {

struct DrawStats {
    int drawCalls = 0;
    long triangles = 0;
};

// Draws the 3D part of a frame: the sky, then every active mesh renderer of the loaded scenes
// with its first material, lit by the sun (with a shadow map from quality level 1) and up to
// eight lights. Needs a current GL 3.3 context.
class SceneRenderer {
  public:
    explicit SceneRenderer(const WindowLook& look);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void draw(Engine& engine, const Vector2& viewport, int qualityLevel, DrawStats& stats);
    // The view-projection of the last frame (identity before any).
    const Mat4& viewProjection() const { return viewProj_; }

  private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        int revision = -1;
        unsigned vao = 0, vbo = 0;
        int vertexCount = 0;
        bool translucent = false;  // a vertex colour fades it (skidmarks by intensity)
    };
    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        struct Shade {
            float color[4];
            float emission[3];
            float metallic, gloss;
        } shade;
        float distance;
    };

    const GlProgram& litProgram(int lights, bool shadows);
    const GpuMesh* upload(const std::shared_ptr<Mesh>& mesh);
    void collect(Engine& engine, const Vector3& eye);
    void drawSky(const Camera* camera, const Vector2& viewport);
    void drawShadowMap(const Vector3& focus);
    void dropDeadMeshes();

    WindowLook look_;
    GlProgram sky_, depth_;
    std::map<int, GlProgram> litPrograms_;  // by light count and shadows
    unsigned skyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    std::map<const Mesh*, GpuMesh> meshes_;
    std::vector<Item> opaque_, transparent_;
    Mat4 viewProj_, sunViewProj_;
    int frame_ = 0;
};

}  // namespace engine::window
