/*
 * Stores skidmark points in a fixed ring and turns linked pairs of them into mesh quads.
 * AddSkidMark hands out indices that keep growing, and a wheel passes its last index back to
 * continue its trail. BuildMesh then walks the slots and draws one quad for each section whose
 * predecessor link still counts as held.
 */
#include "state/car/skidmark_ring.h"

#include <algorithm>
#include <cstddef>

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// At least one slot is kept because slot and section take the index modulo maxMarks_. The vector
// is sized from maxMarks_, which is declared before it and so is set first.
SkidmarkRing::SkidmarkRing(int maxMarks, float markWidth, float groundOffset)
    : maxMarks_(std::max(1, maxMarks)),
      markWidth_(markWidth),
      groundOffset_(groundOffset),
      skidmarks_(static_cast<std::size_t>(maxMarks_)) {}

// Maps a growing index to its slot: with 1024 slots, mark 1030 lands in slot 6. The index must not
// be negative.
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
    // Only a mark already laid can be continued; any other index starts a trail.
    if (lastIndex < 0 || lastIndex >= numMarks_) {
        lastIndex = -1;
    }
    markSection& current = slot(numMarks_);
    current.pos = p + n * groundOffset_;
    current.normal = n;
    current.intensity = intensity;
    current.lastIndex = lastIndex;
    if (lastIndex >= 0) {
        markSection& last = slot(lastIndex);
        // The sideways direction is square to both the travel and the normal. Travelling along +z
        // on flat ground gives x = (-1, 0, 0), so a width of 0.275 puts posl 0.1375 towards -x and
        // posr as far towards +x.
        const Vector3 x = Vector3::cross(current.pos - last.pos, n).normalized();
        current.posl = current.pos + x * (markWidth_ * 0.5f);
        current.posr = current.pos - x * (markWidth_ * 0.5f);
        current.tangent = Vector4(x.x, x.y, x.z, 1.0f);
        // The first mark of a trail had no travel direction when it was laid, so it takes its
        // edges and tangent from the second one.
        if (last.lastIndex == -1) {
            last.tangent = current.tangent;
            last.posl = last.pos + x * (markWidth_ * 0.5f);
            last.posr = last.pos - x * (markWidth_ * 0.5f);
        }
    }
    return numMarks_++;
}

std::vector<int> SkidmarkTriangles(std::size_t quads) {
    std::vector<int> triangles(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        const int base = static_cast<int>(q * 4);
        int* t = &triangles[q * 6];
        // Quad 1 starts at vertex 4 and gets 4, 6, 5 and 6, 7, 5.
        t[0] = base;
        t[1] = base + 2;
        t[2] = base + 1;
        t[3] = base + 2;
        t[4] = base + 3;
        t[5] = base + 1;
    }
    return triangles;
}

void SkidmarkRing::BuildMesh(SkidmarkMeshData& out, SkidmarkStreams streams) const {
    const int held = std::min(numMarks_, maxMarks_);
    // A section draws the link to its previous section while that one is still in the ring.
    auto linked = [this](const markSection& s) {
        // With 1024 slots and 1030 marks laid, links to index 7 and above are drawn.
        return s.lastIndex != -1 && s.lastIndex > numMarks_ - maxMarks_;
    };
    const bool all = streams == SkidmarkStreams::All;
    // Rebuilt every frame a wheel slips: each vertex is written once, with no clearing pass.
    const auto most = static_cast<std::size_t>(held) * 4;
    out.vertices.clear();
    out.vertices.reserve(most);
    out.normals.clear();
    out.tangents.clear();
    out.colors.clear();
    out.uv.clear();
    out.triangles.clear();
    if (all) {
        out.normals.reserve(most);
        out.tangents.reserve(most);
        out.colors.reserve(most);
        out.uv.reserve(most);
    }
    for (int i = 0; i < held; ++i) {
        const markSection& current = skidmarks_[static_cast<std::size_t>(i)];
        if (!linked(current)) {
            continue;
        }
        const markSection& last = section(current.lastIndex);
        out.vertices.push_back(last.posl);
        out.vertices.push_back(last.posr);
        out.vertices.push_back(current.posl);
        out.vertices.push_back(current.posr);
        if (!all) {
            continue;
        }
        out.normals.insert(out.normals.end(),
                           {last.normal, last.normal, current.normal, current.normal});
        out.tangents.insert(out.tangents.end(),
                            {last.tangent, last.tangent, current.tangent, current.tangent});
        // Intensity travels in the alpha channel, and all four corners take that of the newer
        // section.
        const Color color(0.0f, 0.0f, 0.0f, current.intensity);
        out.colors.insert(out.colors.end(), {color, color, color, color});
        out.uv.insert(out.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)});
    }
    if (all) {
        // Counted from the vertices written, not from held, since trail starts and dropped links
        // add no quad.
        out.triangles = SkidmarkTriangles(out.vertices.size() / 4);
    }
}
