/*
 * Reduces the engine's lights and projectors to one flat list and picks from it those that can
 * reach a given box. The list is gathered first; lightsTouching then hands out indices into it,
 * which hold only as long as that list is unchanged. The reach tests use world-space boxes, which
 * worldBounds makes from local ones.
 */
#include "engine/window/scene_lights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/render/effects.h"

namespace engine::window {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

// A rough rank that takes no account of the distance to the box, so a strong light far off can win
// over a weak one close by.
float brightness(const SceneLight& light) {
    return (light.color.x + light.color.y + light.color.z) * light.range;
}

// Whether the light's sphere (and, for a spot light, the cone's side of its apex) reaches
// the box.
bool reaches(const SceneLight& light, const Bounds& box) {
    const Vector3 lo = box.min(), hi = box.max();
    const Vector3 p = light.position;
    const Vector3 nearest{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y),
                          std::clamp(p.z, lo.z, hi.z)};
    const Vector3 d = nearest - p;
    // Compares squares to save a root. When the light is inside the box the nearest point is the
    // light itself, so the distance is zero and it passes.
    if (d.x * d.x + d.y * d.y + d.z * d.z > light.range * light.range) {
        return false;
    }
    if (light.cosOuter <= 0.0f) {
        return true;  // a point light, or a cone wide enough to reach its sides
    }
    // A narrow cone lights nothing wholly behind its apex.
    const Vector3 c = box.center - p;
    const Vector3 e = box.extents;
    const Vector3 dir = light.direction;
    const float along = c.x * dir.x + c.y * dir.y + c.z * dir.z;
    // How far the box extends from its centre along the light's direction. With the centre 2
    // behind the apex and a spread of 3, the foremost part is 1 ahead, so the box is kept.
    const float spread = std::abs(e.x * dir.x) + std::abs(e.y * dir.y) + std::abs(e.z * dir.z);
    return along + spread > 0.0f;
}

}  // namespace

void setSpotCone(SceneLight& light, float spotAngleDegrees) {
    // The clamp holds the half angle between 0.5 and 89.5 degrees, so cosOuter stays above zero
    // and reaches() does not take a spot for a point light. An angle of 60 gives cosOuter 0.866
    // (30 degrees) and cosInner 0.891 (27 degrees).
    const float half = std::clamp(spotAngleDegrees, 1.0f, 179.0f) * 0.5f * kDegToRad;
    light.cosOuter = std::cos(half);
    light.cosInner = std::cos(half * 0.9f);
}

std::vector<SceneLight> gatherSceneLights(Engine& engine) {
    std::vector<SceneLight> lights;
    for (const auto& light : engine.findObjectsOfType<Light>()) {
        // Directional lights are left out because the list holds local lights only. The range test
        // also matters to the renderer, which divides by the range squared.
        if (!light || !light->isActiveAndEnabled() || light->type == LightType::Directional ||
            light->range <= 0.0f || light->intensity <= 0.0f) {
            continue;
        }
        SceneLight out;
        out.position = light->transform().position();
        out.range = light->range;
        out.color = {light->color.r * light->intensity, light->color.g * light->intensity,
                     light->color.b * light->intensity};
        out.direction = light->transform().forward();
        if (light->type == LightType::Spot) {
            setSpotCone(out, light->spotAngle);
        }
        lights.push_back(out);
    }
    for (const auto& projector : engine.findObjectsOfType<Projector>()) {
        if (!projector || !projector->isActiveAndEnabled() || !projector->material) {
            continue;
        }
        SceneLight out;
        out.position = projector->transform().position();
        // The floor keeps the range above zero for that same division.
        out.range = std::max(projector->farClipPlane, 0.1f);
        const Color c = projector->material->color();
        // A projector has no intensity of its own here, so the material's alpha scales its colour
        // instead.
        out.color = {c.r * c.a, c.g * c.a, c.b * c.a};
        out.direction = projector->transform().forward();
        // An orthographic projector throws its picture straight ahead: a wide cone stands in.
        setSpotCone(out, projector->orthographic ? 150.0f : projector->fieldOfView);
        lights.push_back(out);
    }
    return lights;
}

void lightsTouching(const std::vector<SceneLight>& lights, const Bounds& box, int limit,
                    std::vector<int>& out) {
    out.clear();
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (reaches(lights[i], box)) {
            out.push_back(static_cast<int>(i));
        }
    }
    if (static_cast<int>(out.size()) > limit) {
        // The stable sort leaves lights of equal brightness in list order, so ties at the limit
        // are settled the same way for the same list.
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            return brightness(lights[static_cast<std::size_t>(a)]) >
                   brightness(lights[static_cast<std::size_t>(b)]);
        });
        out.resize(static_cast<std::size_t>(std::max(limit, 0)));
    }
}

Bounds worldBounds(const Bounds& local, const Vector3& xAxis, const Vector3& yAxis,
                   const Vector3& zAxis, const Vector3& position) {
    const Vector3 c = local.center, e = local.extents;
    const Vector3 centre = position + xAxis * c.x + yAxis * c.y + zAxis * c.z;
    // Absolute values add up the reach of the three turned axes. A cube with extents of 1 turned
    // 45 degrees about y gets 1.414 in x and z and stays 1 in y.
    const Vector3 extent{
        std::abs(xAxis.x) * e.x + std::abs(yAxis.x) * e.y + std::abs(zAxis.x) * e.z,
        std::abs(xAxis.y) * e.x + std::abs(yAxis.y) * e.y + std::abs(zAxis.y) * e.z,
        std::abs(xAxis.z) * e.x + std::abs(yAxis.z) * e.y + std::abs(zAxis.z) * e.z};
    // Bounds is built from a full size, hence the doubling of the half size.
    return Bounds(centre, extent * 2.0f);
}

}  // namespace engine::window
