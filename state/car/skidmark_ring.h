#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/base/math/vector4.h"

// One laid skidmark point: its centre and edges on the ground, and the trail it continues.
struct markSection {
    engine::Vector3 pos;
    engine::Vector3 normal;
    engine::Vector4 tangent;
    engine::Vector3 posl;
    engine::Vector3 posr;
    float intensity = 0.0f;
    int lastIndex = -1;  // previous section of the same trail; -1 starts a trail
};

// Vertex streams of the skidmark mesh: one quad per linked pair of sections.
struct SkidmarkMeshData {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Color> colors;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
};

// Which streams a mesh build writes: the quad corners only, or every stream.
enum class SkidmarkStreams { Positions, All };

// Triangles (0, 2, 1) and (2, 3, 1) of each of `quads` quads of four vertices in a row.
std::vector<int> SkidmarkTriangles(std::size_t quads);

// A fixed ring of skidmark sections; the newest mark overwrites the oldest once it is full.
class SkidmarkRing {
  public:
    explicit SkidmarkRing(int maxMarks = 1024, float markWidth = 0.275f,
                          float groundOffset = 0.02f);

    // Lays a mark at point p, lifted off the ground along n, linked to the mark lastIndex (or
    // starting a trail with -1). Returns the new mark's index, or -1 for a negative intensity
    // (nothing is laid). Intensity is capped at 1.
    int AddSkidMark(const engine::Vector3& p, const engine::Vector3& n, float intensity,
                    int lastIndex);

    // The quads of every trail link still held in the ring.
    // Streams that are not built come back empty.
    void BuildMesh(SkidmarkMeshData& out, SkidmarkStreams streams = SkidmarkStreams::All) const;

    int maxMarks() const { return maxMarks_; }
    int numMarks() const { return numMarks_; }
    const markSection& section(int markIndex) const;

  private:
    markSection& slot(int markIndex);

    int maxMarks_;
    float markWidth_;
    float groundOffset_;
    int numMarks_ = 0;
    std::vector<markSection> skidmarks_;
};
