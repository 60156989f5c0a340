/*
 * Draws the loaded scenes once for each camera with a render texture and once for the screen.
 * draw() first collects the meshes and lights into lists that its views share; drawView then
 * culls, sorts and paints them for one camera. Within a view the order is fixed: shadow map,
 * opaque meshes, sky, transparent meshes, particles. The steps pass GL state on to each other, so
 * moving one can break the next.
 */
#include "engine/window/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/window/frustum.h"

namespace engine::window {
namespace {

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour: the shadow pass needs only the depth that the rasteriser stores.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A full-screen triangle on the far plane, drawn after the opaque meshes so only the pixels
// they leave uncovered pay for it. The ray is interpolated unnormalised (it is affine over
// the screen), so each pixel only normalises its height.
const char* kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vRay = uForward + uRight * (p.x * uTanHalf.x) + uUp * (p.y * uTanHalf.y);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the sky leave the horizon colour quickly: at a height of 0.25 it is
// already halfway to the top colour. Below the horizon the ground colour is complete at -0.125.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    float y = vRay.y * inversesqrt(dot(vRay, vRay));
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y))
                      : mix(uHorizon, uGround, clamp(-y * 8.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

// Vectors too short to have a usable direction give the fallback instead of dividing by almost
// zero.
Vector3 normalizeOr(const Vector3& v, const Vector3& fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-6f ? Vector3(v.x / len, v.y / len, v.z / len) : fallback;
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float squaredDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void copyColor(const Color& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void copyTiling(const Material& m, std::string_view property, float* out) {
    const Vector2 scale = m.getTextureScale(property), offset = m.getTextureOffset(property);
    out[0] = scale.x;
    out[1] = scale.y;
    out[2] = offset.x;
    out[3] = offset.y;
}

}  // namespace

// Compiles the fixed shaders in the initialiser list, so a GL context must be current before
// construction. The lit shaders are left to litProgram, which builds them as they are needed.
SceneRenderer::SceneRenderer(const WindowLook& look, TextureCache& textures)
    : look_(look),
      textures_(textures),
      sky_(kSkyVertex, kSkyFragment),
      depth_(kDepthVertex, kDepthFragment),
      particles_(look) {
    skyForward_ = sky_.uniform("uForward");
    skyRight_ = sky_.uniform("uRight");
    skyUp_ = sky_.uniform("uUp");
    skyTanHalf_ = sky_.uniform("uTanHalf");
    skyTop_ = sky_.uniform("uTop");
    skyHorizon_ = sky_.uniform("uHorizon");
    skyGround_ = sky_.uniform("uGround");
    depthModel_ = depth_.uniform("uModel");
    depthViewProj_ = depth_.uniform("uViewProj");
    // Stays empty, because the sky shader makes its corners from gl_VertexID, but a core profile
    // still needs a vertex array bound to draw.
    glGenVertexArrays(1, &skyVao_);
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // drawShadowMap clamps the size in the same way for its viewport. The two must stay equal, or
    // the depth pass would fill only part of the texture or run past it.
    const int size = std::clamp(look_.shadowMapSize, 256, 8192);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the outcome of the depth test instead of the
    // depth: 1 where the tested depth is at most the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth but no colour attachment, so colour drawing and reading are
    // switched off for it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
}

// Compiles a variant when it is first asked for and keeps it under its key, so the first frame
// that needs a new combination pays for the compile. Three lights with shadows and a main texture
// give the key 3 * 8 + 4 + 2 = 30.
LitProgram& SceneRenderer::litProgram(const LitVariant& variant) {
    auto it = litPrograms_.find(variant.key());
    if (it == litPrograms_.end()) {
        it = litPrograms_.emplace(variant.key(), LitProgram(variant)).first;
    }
    return it->second;
}

// Rebuilds the item list from the live objects and copies the material values, so the views of one
// frame draw the same state. Renderers without an active filter or without triangles are passed
// over.
void SceneRenderer::collect(Engine& engine) {
    items_.clear();
    // Stands in for a missing material. Items copy values out of it and keep no pointer to it, so
    // it may end with this function.
    const Material plain;
    for (const auto& renderer : engine.findObjectsOfType<MeshRenderer>()) {
        if (!renderer || !renderer->isActiveAndEnabled()) {
            continue;
        }
        auto filter = renderer->gameObject().component<MeshFilter>();
        if (!filter || !filter->isActiveAndEnabled()) {
            continue;
        }
        // The filter's own copy when one was made (a dented body), else the shared asset.
        std::shared_ptr<Mesh> mesh = filter->sharedMesh();
        if (!mesh || mesh->triangles().empty()) {
            continue;
        }
        const GpuMesh& gpu = meshes_.upload(mesh);
        if (gpu.vertexCount == 0) {
            continue;
        }
        const Transform& t = renderer->transform();
        const Vector3 x = t.vectorToWorld({1, 0, 0}), y = t.vectorToWorld({0, 1, 0}),
                      z = t.vectorToWorld({0, 0, 1}), p = t.position();
        Item item{};
        // Only the address is kept while further meshes are uploaded, so the cache must not move
        // or drop its entries before the frame's views are drawn.
        item.mesh = &gpu;
        item.model = Mat4::fromAxes(x, y, z, p);
        // Uses the same axes and position as the model matrix, so the culling box follows the mesh
        // as it is drawn.
        item.bounds = worldBounds(gpu.bounds, x, y, z, p);
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        const Material& m = material ? *material : plain;
        copyColor(m.color(), item.color);
        const Color emission =
            m.hasProperty("_EmissionColor") ? m.getColor("_EmissionColor") : Color(0, 0, 0, 0);
        item.emission[0] = emission.r;
        item.emission[1] = emission.g;
        item.emission[2] = emission.b;
        item.metallic = m.getFloat("_Metallic");
        item.gloss = m.hasProperty("_Glossiness") ? m.getFloat("_Glossiness") : 0.5f;
        item.mainTexture = textures_.textureOf(m.mainTexture());
        copyTiling(m, "_MainTex", item.mainST);
        item.overlayTexture = textures_.textureOf(m.getTexture("_OverlayMainTex"));
        copyTiling(m, "_OverlayMainTex", item.overlayST);
        copyColor(m.hasProperty("_OverlayColor") ? m.getColor("_OverlayColor") : Color::white(),
                  item.overlayColor);
        item.castsShadow = renderer->shadowCastingMode != ShadowCasting::Off;
        item.receivesShadow = renderer->receiveShadows;
        // This flag sends the item down the blended path in drawView and also keeps it out of the
        // shadow map.
        item.translucent = item.color[3] < 0.999f || gpu.translucent;
        items_.push_back(item);
    }
    // Gathered once for the frame. The light numbers stored with each drawn item index this list,
    // so it must not change until the views are finished.
    lights_ = gatherSceneLights(engine);
}

// Paints the pixels still at the cleared depth, so it belongs after the opaque meshes. Without a
// camera it looks along +z with a 60 degree field of view.
void SceneRenderer::drawSky(const Camera* camera, float aspect) {
    Vector3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float fov = 60.0f;
    if (camera != nullptr) {
        const Transform& t = camera->transform();
        forward = t.forward();
        right = t.right();
        up = t.up();
        fov = camera->fieldOfView;
    }
    // Dividing by 360 instead of 180 halves the angle: 60 degrees gives tan 30 = 0.577 vertically,
    // and at an aspect of 2 the horizontal value is 1.155.
    const float tanY = std::tan(fov * 3.14159265f / 360.0f);
    sky_.use();
    glUniform3f(skyForward_, forward.x, forward.y, forward.z);
    glUniform3f(skyRight_, right.x, right.y, right.z);
    glUniform3f(skyUp_, up.x, up.y, up.z);
    glUniform2f(skyTanHalf_, tanY * aspect, tanY);
    glUniform3f(skyTop_, look_.skyTop.r, look_.skyTop.g, look_.skyTop.b);
    glUniform3f(skyHorizon_, look_.skyHorizon.r, look_.skyHorizon.g, look_.skyHorizon.b);
    glUniform3f(skyGround_, look_.skyGround.r, look_.skyGround.g, look_.skyGround.b);
    glEnable(GL_DEPTH_TEST);
    // The sky sits exactly at the far plane, equal to the cleared depth, and GL_LESS would reject
    // it everywhere. Depth writes stay off meanwhile, and both settings are put back afterwards
    // for the draws that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Fits a box along the sun's direction round a point ahead of the camera and renders the casters'
// depth into it. With a shadowDistance of 50 the point lies 25 ahead, the box is 100 wide and
// high, and the sun's eye stands 100 back with a depth range up to 200. It leaves its own
// framebuffer and viewport set, which the caller must replace.
void SceneRenderer::drawShadowMap(const View& view) {
    const Vector3 focus = view.eye + view.forward * (look_.shadowDistance * 0.5f);
    const Vector3 dir = normalizeOr(look_.sunDirection, {0, -1, 0});
    // A sun straight overhead is parallel to the up vector and the cross product vanishes, so the
    // x axis takes over as the side.
    const Vector3 side = normalizeOr(cross(Vector3::up(), dir), {1, 0, 0});
    const Vector3 up = cross(dir, side);
    const float reach = std::max(look_.shadowDistance, 1.0f);
    const Vector3 eye = focus - dir * (reach * 2.0f);
    sunViewProj_ = Mat4::orthographic(-reach, reach, -reach, reach, 0.1f, reach * 4.0f) *
                   Mat4::view(eye, side, up, dir);
    const Frustum sunBox(sunViewProj_);
    const int size = std::clamp(look_.shadowMapSize, 256, 8192);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    depth_.use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, sunViewProj_.data());
    for (const Item& item : items_) {
        // Casters are tested against the sun's box and not the camera's frustum, because a mesh
        // outside the picture can still throw a shadow into it.
        if (!item.castsShadow || item.translucent || !sunBox.mayContain(item.bounds)) {
            continue;
        }
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, item.model.data());
        glBindVertexArray(item.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertexCount);
    }
}

// Draws a list in the order given and changes program only when the variant's key changes, so a
// list sorted by key costs the fewest switches. Depth and blend state come from the caller, and
// sunViewProj_ must already be up to date for this view if shadows are on.
void SceneRenderer::drawItems(const View& view, const std::vector<Drawn>& items, DrawStats& stats) {
    const Vector3 sun = normalizeOr(look_.sunDirection, {0, -1, 0});
    const float si = look_.sunIntensity;
    // Keys are never negative, so the first item always selects its program.
    int current = -1;
    float lightPos[kMaxLitLights * 4], lightColor[kMaxLitLights * 3], lightDir[kMaxLitLights * 3],
        lightCone[kMaxLitLights * 2];
    for (const Drawn& d : items) {
        const Item& item = *d.item;
        LitProgram& lit = litProgram(d.variant);
        const int key = d.variant.key();
        if (key != current) {
            lit.program.use();
            current = key;
            // Uniform values stay with their program, so the view-wide ones are sent once per
            // program and view. The serial number tells apart several views within one frame, and
            // it spares the second and third list of a view from sending them again.
            if (lit.preparedView != view.serial) {
                lit.preparedView = view.serial;
                glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, view.viewProj.data());
                glUniformMatrix4fv(lit.sunViewProj, 1, GL_FALSE, sunViewProj_.data());
                glUniform3f(lit.eye, view.eye.x, view.eye.y, view.eye.z);
                glUniform3f(lit.sunDir, sun.x, sun.y, sun.z);
                glUniform3f(lit.sunColor, look_.sunColor.r * si, look_.sunColor.g * si,
                            look_.sunColor.b * si);
                glUniform3f(lit.ambient, look_.ambient.r, look_.ambient.g, look_.ambient.b);
                glUniform1i(lit.shadowMap, 0);
                glUniform1i(lit.mainTex, 1);
                glUniform1i(lit.overlayTex, 2);
            }
        }
        glUniformMatrix4fv(lit.model, 1, GL_FALSE, item.model.data());
        glUniform4fv(lit.color, 1, item.color);
        glUniform3fv(lit.emission, 1, item.emission);
        glUniform1f(lit.metallic, item.metallic);
        glUniform1f(lit.gloss, item.gloss);
        glUniform4fv(lit.mainST, 1, item.mainST);
        glUniform4fv(lit.overlayST, 1, item.overlayST);
        if (d.variant.texture) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, item.mainTexture);
        }
        if (d.variant.overlay) {
            glUniform4fv(lit.overlayColor, 1, item.overlayColor);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, item.overlayTexture);
        }
        for (int i = 0; i < d.variant.lights; ++i) {
            const SceneLight& l = lights_[static_cast<std::size_t>(d.lights[i])];
            const float cone = l.cosInner - l.cosOuter;
            lightPos[i * 4 + 0] = l.position.x;
            lightPos[i * 4 + 1] = l.position.y;
            lightPos[i * 4 + 2] = l.position.z;
            // Cannot divide by zero: gatherSceneLights drops lights without a positive range and
            // gives projectors at least 0.1.
            lightPos[i * 4 + 3] = 1.0f / (l.range * l.range);
            lightColor[i * 3 + 0] = l.color.x;
            lightColor[i * 3 + 1] = l.color.y;
            lightColor[i * 3 + 2] = l.color.z;
            lightDir[i * 3 + 0] = l.direction.x;
            lightDir[i * 3 + 1] = l.direction.y;
            lightDir[i * 3 + 2] = l.direction.z;
            // Point lights: factor 0 x cos + 1; spot lights ramp from the outer to the inner
            // cosine.
            lightCone[i * 2 + 0] = cone > 1e-6f ? 1.0f / cone : 0.0f;
            // With cosOuter 0.5 and cosInner 0.6 the pair is 10 and -5: a cosine of 0.5 gives 0
            // and one of 0.6 gives 1. The threshold keeps a point light, whose two cosines are
            // equal, from dividing by zero.
            lightCone[i * 2 + 1] = cone > 1e-6f ? -l.cosOuter / cone : 1.0f;
        }
        if (d.variant.lights > 0) {
            glUniform4fv(lit.lightPos, d.variant.lights, lightPos);
            glUniform3fv(lit.lightColor, d.variant.lights, lightColor);
            glUniform3fv(lit.lightDir, d.variant.lights, lightDir);
            glUniform2fv(lit.lightCone, d.variant.lights, lightCone);
        }
        if (d.scissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]);
        }
        glBindVertexArray(item.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertexCount);
        // Switched off again at once, or the next item and the sky would be cut to this rectangle.
        if (d.scissored) {
            glDisable(GL_SCISSOR_TEST);
        }
        ++stats.drawCalls;
        stats.triangles += item.mesh->vertexCount / 3;
    }
}

// Finds the screen rectangle that holds the reach of the item's lights, limits the item to it, and
// queues an unlit copy for the rest. The caller must pass an item with at least one light and
// store it afterwards, since the scissor is written into it.
void SceneRenderer::splitByLightReach(const View& view, Drawn& d) {
    // The local lights cost every pixel they are compiled for: a large mesh (the ground)
    // takes them only within the screen rectangle where they can reach it, and is drawn
    // again without them; the depth test leaves that second pass only the pixels outside.
    int x0 = view.width, y0 = view.height, x1 = 0, y1 = 0;
    // The rectangle starts inside out, with its low corner at the far edges, so the first light's
    // rectangle replaces it and later ones only widen it.
    for (int i = 0; i < d.variant.lights; ++i) {
        const SceneLight& l = lights_[static_cast<std::size_t>(d.lights[i])];
        // A box round the light's sphere; only its overlap with the mesh's own box is projected,
        // so empty space near the light does not enlarge the rectangle.
        const Bounds reach(l.position, Vector3(l.range, l.range, l.range) * 2.0f);
        const auto r =
            screenRectOf(view.viewProj, overlapOf(d.item->bounds, reach), view.width, view.height);
        x0 = std::min(x0, r[0]);
        y0 = std::min(y0, r[1]);
        x1 = std::max(x1, r[0] + r[2]);
        y1 = std::max(y1, r[1] + r[3]);
    }
    const auto lit = static_cast<long>(std::max(0, x1 - x0)) * std::max(0, y1 - y0);
    const auto all = screenRectOf(view.viewProj, d.item->bounds, view.width, view.height);
    // Whole-number form of "more than 95 percent". Of 1000 covered pixels, 951 lit ones give 19020
    // against 19000 and the item stays whole, while 950 still split it.
    if (lit * 20 > static_cast<long>(all[2]) * all[3] * 19) {
        return;  // the lights reach most of what it covers anyway
    }
    d.scissored = true;
    d.scissor = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    Drawn rest = d;
    rest.scissored = false;
    rest.variant.lights = 0;
    unlit_.push_back(rest);
}

// Renders one camera's picture into the given framebuffer. The lists are filled and sorted first,
// then the passes run, and the shadow map is redrawn for each view because its box follows that
// view's eye.
void SceneRenderer::drawView(Engine& engine, const Camera* camera, unsigned target, int width,
                             int height, int qualityLevel, DrawStats& stats, bool main) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glClearColor(look_.skyHorizon.r, look_.skyHorizon.g, look_.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With no camera only the sky is drawn, and viewProj_ keeps its former value.
    if (camera == nullptr) {
        drawSky(nullptr, aspect);
        ++stats.drawCalls;
        return;
    }
    const Transform& ct = camera->transform();
    View view;
    view.serial = ++viewSerial_;
    view.eye = ct.position();
    view.forward = ct.forward();
    view.width = width;
    view.height = height;
    // The limits keep the depth range from collapsing: near 0 and far 0 become 0.01 and 0.1.
    view.viewProj =
        Mat4::perspective(camera->fieldOfView, aspect, std::max(camera->nearClipPlane, 0.01f),
                          std::max(camera->farClipPlane, camera->nearClipPlane + 0.1f)) *
        Mat4::view(view.eye, ct.right(), ct.up(), ct.forward());
    // Views into render textures leave this alone, so the stored matrix belongs to the main view.
    if (main) {
        viewProj_ = view.viewProj;
    }
    const Frustum frustum(view.viewProj);
    const bool shadows = qualityLevel >= 1;
    opaque_.clear();
    unlit_.clear();
    transparent_.clear();
    for (const Item& item : items_) {
        if (!frustum.mayContain(item.bounds)) {
            continue;
        }
        Drawn d{&item, {}, {}, squaredDistance(item.bounds.center, view.eye), false, {}};
        // The limit is also the size of the light arrays in drawItems, so the two must stay the
        // same constant.
        lightsTouching(lights_, item.bounds, kMaxLitLights, touching_);
        d.variant.lights = static_cast<int>(touching_.size());
        std::copy(touching_.begin(), touching_.end(), d.lights);
        d.variant.shadows = shadows && item.receivesShadow;
        d.variant.texture = item.mainTexture != 0;
        d.variant.overlay = item.overlayTexture != 0;
        // Translucent items leave before the split: they write no depth, so a second pass would
        // blend over the lit part again.
        if (item.translucent) {
            transparent_.push_back(d);
            continue;
        }
        if (d.variant.lights > 0) {
            splitByLightReach(view, d);
        }
        opaque_.push_back(d);
    }
    // Opaque meshes by shader, then near to far so the depth test spares hidden pixels;
    // transparent ones far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const Drawn& a, const Drawn& b) {
        return a.variant.key() != b.variant.key() ? a.variant.key() < b.variant.key()
                                                  : a.distance < b.distance;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
    if (shadows) {
        drawShadowMap(view);
        // The shadow pass has left its own framebuffer and viewport behind. It has also set
        // sunViewProj_, which is why it runs before any item is drawn.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
    }
    // Unit 0 keeps the shadow map for the whole view, since drawItems binds only units 1 and 2.
    // The filter calls below act on the texture bound here.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Level 2 smooths the shadow's edge (filtered comparisons); level 1 takes single texels,
    // which costs the software renderer far less.
    const GLint filter = qualityLevel >= 2 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces of a triangle are drawn, so the winding of a mesh does not matter.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The split items must come before their unlit copies. The copy has the same depth as the lit
    // part, and GL_LESS rejects equal depths, so it fills only what lies outside the rectangle.
    drawItems(view, opaque_, stats);
    drawItems(view, unlit_, stats);
    // Comes before the transparent meshes because they leave no depth behind, and a later sky
    // would paint over them.
    drawSky(camera, aspect);
    ++stats.drawCalls;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque ones but do not hide each other; their
    // far to near order does that work. Particles follow last, over the transparent meshes
    // whatever their distance.
    glDepthMask(GL_FALSE);
    drawItems(view, transparent_, stats);
    particles_.draw(engine, view.viewProj, ct.right(), ct.up(), stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws a whole frame: collect and advance run once, then the texture cameras, then the screen, so
// a texture shown in the main view already holds this frame's picture.
void SceneRenderer::draw(Engine& engine, const Vector2& viewport, int qualityLevel,
                         DrawStats& stats) {
    GLint screen = 0;
    // The caller's framebuffer may be other than 0, so it is remembered before the other views
    // bind their own, and bound again at the end.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    const int width = static_cast<int>(viewport.x), height = static_cast<int>(viewport.y);
    collect(engine);
    particles_.advance(engine);
    // Cameras that draw into a render texture (the frozen picture behind a menu), then the
    // main camera onto the screen.
    for (const auto& camera : engine.findObjectsOfType<Camera>()) {
        if (!camera || !camera->isActiveAndEnabled() || !camera->targetTexture) {
            continue;
        }
        // A framebuffer of 0 means there is none to draw into, and the camera is skipped so that
        // its picture does not land on the default framebuffer.
        if (const unsigned fbo = textures_.framebufferOf(camera->targetTexture)) {
            drawView(engine, camera.get(), fbo, camera->targetTexture->width,
                     camera->targetTexture->height, qualityLevel, stats, false);
        }
    }
    Camera* camera = Camera::main(engine);
    // The screen then gets the sky alone.
    if (camera != nullptr && camera->targetTexture) {
        camera = nullptr;  // drawn into its texture above
    }
    auto blur = camera != nullptr ? camera->gameObject().component<BlurEffect>() : nullptr;
    const float blurSize = blur && blur->isActiveAndEnabled() ? blur->blurSize : 0.0f;
    // When the blur is off or its buffers cannot be started, the view goes straight to the screen,
    // unblurred.
    if (blurSize > 0.0f && blur_.begin(width, height)) {
        drawView(engine, camera, blur_.sceneFramebuffer(), width, height, qualityLevel, stats,
                 true);
        blur_.finish(static_cast<unsigned>(screen), blurSize, stats);
    } else {
        drawView(engine, camera, static_cast<unsigned>(screen), width, height, qualityLevel, stats,
                 true);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(screen));
    glViewport(0, 0, width, height);
    // Runs after the views because the items point into the mesh cache. Once in 120 frames spares
    // the other frames the search for dead entries.
    if (++frame_ % 120 == 0) {
        meshes_.dropDead();
        textures_.dropDead();
    }
}

}  // namespace engine::window
