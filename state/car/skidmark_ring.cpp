#include "state/car/skidmark_ring.h"

#include <algorithm>
#include <cstddef>

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

SkidmarkRing::SkidmarkRing(int maxMarks, float markWidth, float groundOffset)
    : maxMarks_(std::max(1, maxMarks)),
      markWidth_(markWidth),
      groundOffset_(groundOffset),
      skidmarks_(static_cast<std::size_t>(maxMarks_)) {}

markSection& SkidmarkRing::slot(int markIndex) {
    return skidmarks_[static_cast<std::size_t>(markIndex % maxMarks_)];
}

const markSection& SkidmarkRing::section(int markIndex) const {
    return skidmarks_[static_cast<std::size_t>(markIndex % maxMarks_)];
}

int SkidmarkRing::AddSkidMark(const Vector3& p, const Vector3& n, float intensity, int lastIndex) {
    if (intensity < 0.0f) {
        return -1;
    }
    intensity = std::min(intensity, 1.0f);
    markSection& current = slot(numMarks_);
    current.pos = p + n * groundOffset_;
    current.normal = n;
    current.intensity = intensity;
    current.lastIndex = lastIndex;
    if (lastIndex >= 0) {
        markSection& last = slot(lastIndex);
        const Vector3 x = Vector3::cross(current.pos - last.pos, n).normalized();
        current.posl = current.pos + x * (markWidth_ * 0.5f);
        current.posr = current.pos - x * (markWidth_ * 0.5f);
        current.tangent = Vector4(x.x, x.y, x.z, 1.0f);
        if (last.lastIndex == -1) {
            last.tangent = current.tangent;
            last.posl = last.pos + x * (markWidth_ * 0.5f);
            last.posr = last.pos - x * (markWidth_ * 0.5f);
        }
    }
    return numMarks_++;
}

void SkidmarkRing::BuildMesh(SkidmarkMeshData& out, SkidmarkStreams streams) const {
    const int held = std::min(numMarks_, maxMarks_);
    // A section draws the link to its previous section while that one is still in the ring.
    auto linked = [this](const markSection& s) {
        return s.lastIndex != -1 && s.lastIndex > numMarks_ - maxMarks_;
    };
    std::size_t quads = 0;
    for (int i = 0; i < held; ++i) {
        quads += linked(skidmarks_[static_cast<std::size_t>(i)]) ? 1 : 0;
    }
    // Sized once and written in place: the mesh is rebuilt every frame a wheel slips.
    const bool all = streams == SkidmarkStreams::All;
    const std::size_t attributes = all ? quads * 4 : 0;
    out.vertices.resize(quads * 4);
    out.normals.resize(attributes);
    out.tangents.resize(attributes);
    out.colors.resize(attributes);
    out.uv.resize(attributes);
    out.triangles.resize(quads * 6);
    std::size_t q = 0;
    for (int i = 0; i < held; ++i) {
        const markSection& current = skidmarks_[static_cast<std::size_t>(i)];
        if (!linked(current)) {
            continue;
        }
        const markSection& last = section(current.lastIndex);
        const std::size_t v = q * 4;
        out.vertices[v] = last.posl;
        out.vertices[v + 1] = last.posr;
        out.vertices[v + 2] = current.posl;
        out.vertices[v + 3] = current.posr;
        const int base = static_cast<int>(v);
        int* t = &out.triangles[q * 6];
        t[0] = base;
        t[1] = base + 2;
        t[2] = base + 1;
        t[3] = base + 2;
        t[4] = base + 3;
        t[5] = base + 1;
        ++q;
        if (!all) {
            continue;
        }
        out.normals[v] = out.normals[v + 1] = last.normal;
        out.normals[v + 2] = out.normals[v + 3] = current.normal;
        out.tangents[v] = out.tangents[v + 1] = last.tangent;
        out.tangents[v + 2] = out.tangents[v + 3] = current.tangent;
        const Color color(0.0f, 0.0f, 0.0f, current.intensity);
        out.colors[v] = out.colors[v + 1] = out.colors[v + 2] = out.colors[v + 3] = color;
        out.uv[v] = Vector2(0, 0);
        out.uv[v + 1] = Vector2(1, 0);
        out.uv[v + 2] = Vector2(0, 1);
        out.uv[v + 3] = Vector2(1, 1);
    }
}
