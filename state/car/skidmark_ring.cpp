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

void SkidmarkRing::BuildMesh(SkidmarkMeshData& out) const {
    out.vertices.clear();
    out.normals.clear();
    out.tangents.clear();
    out.colors.clear();
    out.uv.clear();
    out.triangles.clear();
    const int held = std::min(numMarks_, maxMarks_);
    for (int i = 0; i < held; ++i) {
        const markSection& current = skidmarks_[static_cast<std::size_t>(i)];
        if (current.lastIndex == -1 || current.lastIndex <= numMarks_ - maxMarks_) {
            continue;
        }
        const markSection& last = section(current.lastIndex);
        const int base = static_cast<int>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {last.posl, last.posr, current.posl, current.posr});
        out.normals.insert(out.normals.end(),
                           {last.normal, last.normal, current.normal, current.normal});
        out.tangents.insert(out.tangents.end(),
                            {last.tangent, last.tangent, current.tangent, current.tangent});
        const Color color(0.0f, 0.0f, 0.0f, current.intensity);
        out.colors.insert(out.colors.end(), {color, color, color, color});
        out.uv.insert(out.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)});
        out.triangles.insert(out.triangles.end(),
                             {base, base + 2, base + 1, base + 2, base + 3, base + 1});
    }
}
