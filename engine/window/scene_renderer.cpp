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

namespace engine::window {
namespace {

constexpr int kMaxLights = 8;
// Position, face normal, vertex colour.
constexpr int kFloatsPerVertex = 10;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vSun;
out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vSun = uSunViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// A small physically based model: energy-normalised Blinn-Phong specular whose reflectance
// goes from 4% (dielectric) to the base colour (metal), diffuse fading out with metallic.
// The light count and the shadow lookup are compiled in (LIGHT_COUNT, SHADOWS): the software
// renderer pays for a loop or branch on every pixel even when a uniform switches it off.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vSun;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
uniform float uGloss;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#if LIGHT_COUNT > 0
uniform vec4 uLightPos[LIGHT_COUNT];
uniform vec3 uLightColor[LIGHT_COUNT];
#endif
#if SHADOWS
uniform sampler2DShadow uShadowMap;
#endif
out vec4 oColor;

vec3 shade(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffuse, vec3 f0, float shininess) {
    float nl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float spec = exp2(shininess * log2(max(dot(n, h), 1e-4))) * (shininess + 8.0) / 25.13;
    float m = 1.0 - max(dot(h, v), 0.0);
    float m2 = m * m;
    vec3 fresnel = f0 + (1.0 - f0) * (m2 * m2 * m);
    return (diffuse + fresnel * spec) * radiance * nl;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    n = dot(n, v) < 0.0 ? -n : n;
    vec3 base = uColor.rgb * vColor.rgb;
    vec3 diffuse = base * (1.0 - uMetallic);
    vec3 f0 = mix(vec3(0.04), base, uMetallic);
    float shininess = exp2(10.0 * clamp(uGloss, 0.0, 1.0) + 1.0);
    float lit = 1.0;
#if SHADOWS
    vec3 p = vSun.xyz / vSun.w * 0.5 + 0.5;
    lit = texture(uShadowMap, vec3(clamp(p.xy, 0.0, 1.0), min(p.z, 1.0) - 0.003));
#endif
    vec3 color = uAmbient * base * (1.0 - 0.5 * uMetallic) + f0 * uAmbient * 0.5;
    color += shade(n, v, -uSunDir, uSunColor * lit, diffuse, f0, shininess);
#if LIGHT_COUNT > 0
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / max(uLightPos[i].w, 0.001), 0.0, 1.0);
        color += shade(n, v, d / max(dist, 0.0001), uLightColor[i] * fall * fall, diffuse, f0,
                       shininess);
    }
#endif
    color += uEmission;
    oColor = vec4(sqrt(max(color, vec3(0.0))), uColor.a * vColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A full-screen triangle; the ray through each pixel picks the gradient.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x * uTanHalf.x + uUp * vNdc.y * uTanHalf.y);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y))
                          : mix(uHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

Vector3 normalizeOr(const Vector3& v, const Vector3& fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-6f ? Vector3(v.x / len, v.y / len, v.z / len) : fallback;
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Mat4 modelMatrix(const Transform& t) {
    return Mat4::fromAxes(t.vectorToWorld({1, 0, 0}), t.vectorToWorld({0, 1, 0}),
                          t.vectorToWorld({0, 0, 1}), t.position());
}

}  // namespace

SceneRenderer::SceneRenderer(const WindowLook& look)
    : look_(look), sky_(kSkyVertex, kSkyFragment), depth_(kDepthVertex, kDepthFragment) {
    glGenVertexArrays(1, &skyVao_);
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    const int size = std::clamp(look_.shadowMapSize, 256, 8192);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
}

const GlProgram& SceneRenderer::litProgram(int lights, bool shadows) {
    const int key = lights * 2 + (shadows ? 1 : 0);
    auto it = litPrograms_.find(key);
    if (it == litPrograms_.end()) {
        const std::string fragment = "#version 330 core\n#define LIGHT_COUNT " +
                                     std::to_string(lights) + "\n#define SHADOWS " +
                                     (shadows ? "1" : "0") + "\n" + kLitFragment;
        it = litPrograms_.emplace(key, GlProgram(kLitVertex, fragment.c_str())).first;
    }
    return it->second;
}

const SceneRenderer::GpuMesh* SceneRenderer::upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    if (gpu.source.lock() == mesh && gpu.revision == mesh->revision() && gpu.vao != 0) {
        return &gpu;
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
    }
    gpu.source = mesh;
    gpu.revision = mesh->revision();
    // Flat triangles with their face normals: the meshes share corner vertices across hard
    // edges, and the lighting picks the side facing the eye, so either winding draws.
    const std::vector<Vector3> vertices = mesh->vertices();
    const std::vector<int>& triangles = mesh->triangles();
    const std::vector<Color>& colors = mesh->colors();
    const bool colored = colors.size() == vertices.size();
    std::vector<float> data;
    data.reserve(triangles.size() * kFloatsPerVertex);
    const int count = static_cast<int>(vertices.size());
    gpu.translucent = false;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        const Vector3& pa = vertices[static_cast<std::size_t>(a)];
        const Vector3& pb = vertices[static_cast<std::size_t>(b)];
        const Vector3& pc = vertices[static_cast<std::size_t>(c)];
        const Vector3 n = normalizeOr(cross(pb - pa, pc - pa), Vector3::up());
        for (const int v : {a, b, c}) {
            const Vector3& p = vertices[static_cast<std::size_t>(v)];
            const Color k = colored ? colors[static_cast<std::size_t>(v)] : Color::white();
            gpu.translucent = gpu.translucent || k.a < 0.999f;
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, k.r, k.g, k.b, k.a});
        }
    }
    gpu.vertexCount = static_cast<int>(data.size() / kFloatsPerVertex);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return &gpu;
}

void SceneRenderer::dropDeadMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::collect(Engine& engine, const Vector3& eye) {
    opaque_.clear();
    transparent_.clear();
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
        Item item{upload(mesh), modelMatrix(renderer->transform()), {}, 0.0f};
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        Color color = material ? material->color() : Color::white();
        Color emission = material && material->hasProperty("_EmissionColor")
                             ? material->getColor("_EmissionColor")
                             : Color(0, 0, 0, 0);
        item.shade = {{color.r, color.g, color.b, color.a},
                      {emission.r, emission.g, emission.b},
                      material ? material->getFloat("_Metallic") : 0.0f,
                      material ? material->getFloat("_Glossiness") : 0.5f};
        const Vector3 d = renderer->transform().position() - eye;
        item.distance = d.x * d.x + d.y * d.y + d.z * d.z;
        (color.a < 0.999f || item.mesh->translucent ? transparent_ : opaque_).push_back(item);
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::drawSky(const Camera* camera, const Vector2& viewport) {
    Vector3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float fov = 60.0f;
    if (camera != nullptr) {
        const Transform& t = camera->transform();
        forward = t.forward();
        right = t.right();
        up = t.up();
        fov = camera->fieldOfView;
    }
    const float tanY = std::tan(fov * 3.14159265f / 360.0f);
    const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
    sky_.use();
    glUniform3f(sky_.uniform("uForward"), forward.x, forward.y, forward.z);
    glUniform3f(sky_.uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(sky_.uniform("uUp"), up.x, up.y, up.z);
    glUniform2f(sky_.uniform("uTanHalf"), tanY * aspect, tanY);
    glUniform3f(sky_.uniform("uTop"), look_.skyTop.r, look_.skyTop.g, look_.skyTop.b);
    glUniform3f(sky_.uniform("uHorizon"), look_.skyHorizon.r, look_.skyHorizon.g,
                look_.skyHorizon.b);
    glUniform3f(sky_.uniform("uGround"), look_.skyGround.r, look_.skyGround.g, look_.skyGround.b);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawShadowMap(const Vector3& focus) {
    const Vector3 dir = normalizeOr(look_.sunDirection, {0, -1, 0});
    const Vector3 side = normalizeOr(cross(Vector3::up(), dir), {1, 0, 0});
    const Vector3 up = cross(dir, side);
    const float reach = std::max(look_.shadowDistance, 1.0f);
    const Vector3 eye = focus - dir * (reach * 2.0f);
    sunViewProj_ = Mat4::orthographic(-reach, reach, -reach, reach, 0.1f, reach * 4.0f) *
                   Mat4::view(eye, side, up, dir);
    const int size = std::clamp(look_.shadowMapSize, 256, 8192);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, sunViewProj_.data());
    for (const Item& item : opaque_) {
        glUniformMatrix4fv(depth_.uniform("uModel"), 1, GL_FALSE, item.model.data());
        glBindVertexArray(item.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertexCount);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::draw(Engine& engine, const Vector2& viewport, int qualityLevel,
                         DrawStats& stats) {
    const int width = static_cast<int>(viewport.x), height = static_cast<int>(viewport.y);
    Camera* camera = Camera::main(engine);
    if (camera != nullptr && camera->targetTexture) {
        camera = nullptr;  // render textures are not drawn to the screen
    }
    glViewport(0, 0, width, height);
    glClearColor(look_.skyHorizon.r, look_.skyHorizon.g, look_.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSky(camera, viewport);
    ++stats.drawCalls;
    if (camera == nullptr) {
        return;
    }
    const Transform& ct = camera->transform();
    const Vector3 eye = ct.position();
    const float aspect = height > 0 ? viewport.x / viewport.y : 1.0f;
    viewProj_ =
        Mat4::perspective(camera->fieldOfView, aspect, std::max(camera->nearClipPlane, 0.01f),
                          std::max(camera->farClipPlane, camera->nearClipPlane + 0.1f)) *
        Mat4::view(eye, ct.right(), ct.up(), ct.forward());
    collect(engine, eye);
    const bool shadows = qualityLevel >= 1;
    if (shadows) {
        drawShadowMap(eye + ct.forward() * (look_.shadowDistance * 0.5f));
        glViewport(0, 0, width, height);
    }

    float lightPos[kMaxLights * 4] = {};
    float lightColor[kMaxLights * 3] = {};
    int lights = 0;
    for (const auto& light : engine.findObjectsOfType<Light>()) {
        if (lights == kMaxLights || !light || !light->isActiveAndEnabled()) {
            continue;
        }
        const Vector3 p = light->transform().position();
        lightPos[lights * 4 + 0] = p.x;
        lightPos[lights * 4 + 1] = p.y;
        lightPos[lights * 4 + 2] = p.z;
        lightPos[lights * 4 + 3] = light->range;
        lightColor[lights * 3 + 0] = light->color.r * light->intensity;
        lightColor[lights * 3 + 1] = light->color.g * light->intensity;
        lightColor[lights * 3 + 2] = light->color.b * light->intensity;
        ++lights;
    }
    // A projector (the car's LED strip) throws its material's colour on what lies around it
    // (the ground under the car), within its reach.
    for (const auto& projector : engine.findObjectsOfType<Projector>()) {
        if (lights == kMaxLights || !projector || !projector->isActiveAndEnabled() ||
            !projector->material) {
            continue;
        }
        const float reach = std::max(projector->farClipPlane, 0.1f);
        const Vector3 p = projector->transform().position();
        const Color c = projector->material->color();
        lightPos[lights * 4 + 0] = p.x;
        lightPos[lights * 4 + 1] = p.y;
        lightPos[lights * 4 + 2] = p.z;
        lightPos[lights * 4 + 3] = reach;
        lightColor[lights * 3 + 0] = c.r * c.a;
        lightColor[lights * 3 + 1] = c.g * c.a;
        lightColor[lights * 3 + 2] = c.b * c.a;
        ++lights;
    }
    const GlProgram& lit = litProgram(lights, shadows);
    lit.use();
    glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, viewProj_.data());
    glUniformMatrix4fv(lit.uniform("uSunViewProj"), 1, GL_FALSE, sunViewProj_.data());
    glUniform3f(lit.uniform("uEye"), eye.x, eye.y, eye.z);
    const Vector3 sun = normalizeOr(look_.sunDirection, {0, -1, 0});
    glUniform3f(lit.uniform("uSunDir"), sun.x, sun.y, sun.z);
    const float si = look_.sunIntensity;
    glUniform3f(lit.uniform("uSunColor"), look_.sunColor.r * si, look_.sunColor.g * si,
                look_.sunColor.b * si);
    glUniform3f(lit.uniform("uAmbient"), look_.ambient.r, look_.ambient.g, look_.ambient.b);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Level 2 smooths the shadow's edge (filtered comparisons); level 1 takes single texels,
    // which costs the software renderer far less.
    const GLint filter = qualityLevel >= 2 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUniform1i(lit.uniform("uShadowMap"), 0);

    if (lights > 0) {
        glUniform4fv(lit.uniform("uLightPos"), lights, lightPos);
        glUniform3fv(lit.uniform("uLightColor"), lights, lightColor);
    }

    const int modelAt = lit.uniform("uModel"), colorAt = lit.uniform("uColor"),
              emissionAt = lit.uniform("uEmission"), metallicAt = lit.uniform("uMetallic"),
              glossAt = lit.uniform("uGloss");
    auto drawItems = [&](const std::vector<Item>& items) {
        for (const Item& item : items) {
            glUniformMatrix4fv(modelAt, 1, GL_FALSE, item.model.data());
            glUniform4fv(colorAt, 1, item.shade.color);
            glUniform3fv(emissionAt, 1, item.shade.emission);
            glUniform1f(metallicAt, item.shade.metallic);
            glUniform1f(glossAt, item.shade.gloss);
            glBindVertexArray(item.mesh->vao);
            glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertexCount);
            ++stats.drawCalls;
            stats.triangles += item.mesh->vertexCount / 3;
        }
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    drawItems(opaque_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    if (++frame_ % 120 == 0) {
        dropDeadMeshes();
    }
}

}  // namespace engine::window
