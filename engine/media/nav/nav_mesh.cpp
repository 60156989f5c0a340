/*
 * Builds a Detour navigation mesh from triangles with Recast and answers nearest-point and path
 * queries on it. The build is a chain in which each stage feeds the next: voxels, filtered spans,
 * compact field, regions, contours, polygons, height detail, then Detour's own data. The old data
 * is cleared first and the members are set last, so a failure at any stage leaves the object
 * empty. The query points into the mesh, so the two are replaced and released together, and both
 * lookups return an empty result while there is no query.
 */
#include "engine/media/nav/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Sizes the fixed arrays in findPath, for polygons and corners alike, so a longer route is cut off
// there.
constexpr int kMaxPathPolys = 256;
// Counts cells on the ground plane, width times depth; height is not part of it.
constexpr double kMaxCells = 1.0e6;
// The default query filter skips polygons whose flags are 0, so walkable ones need at least one
// bit set.
constexpr unsigned short kWalkableFlag = 1;

// Recast objects must go back through their matching free function. Holding them in unique_ptr
// with these deleters lets build return early at each stage without leaking.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

Vector3 toVector(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

void NavMesh::NavMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    // The query goes first because it holds a raw pointer to the mesh.
    query_.reset();
    mesh_.reset();
}

bool NavMesh::build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                    const NavBuildSettings& s) {
    clear();
    const int vertexCount = static_cast<int>(vertices.size());
    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    // Keep valid triangles only, each wound so that it faces up.
    std::vector<int> tris;
    // An incomplete triple at the end is ignored: 7 indices give 2 triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            continue;
        }
        const Vector3 n = Vector3::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Recast takes the slope from the normal's upward part, so a floor wound downwards would
        // count as unwalkable. For (0,0,0), (1,0,0), (0,0,1) the normal's y is -1, and swapping
        // the last two corners makes it 1.
        if (n.y < 0.0f) {
            std::swap(b, c);
        }
        tris.insert(tris.end(), {a, b, c});
    }
    const int triCount = static_cast<int>(tris.size() / 3);
    if (vertexCount == 0 || triCount == 0 || s.cellSize <= 0.0f || s.cellHeight <= 0.0f) {
        return false;
    }

    // A large map would need a huge voxel grid at the asked cell size: coarsen the cells so
    // the grid stays within kMaxCells.
    float cellSize = s.cellSize;
    {
        float lo[3], hi[3];
        rcCalcBounds(verts.data(), vertexCount, lo, hi);
        const double cells = (static_cast<double>(hi[0] - lo[0]) / cellSize + 1.0) *
                             (static_cast<double>(hi[2] - lo[2]) / cellSize + 1.0);
        if (cells > kMaxCells) {
            // The cell count falls with the square of the cell size, hence the root: 4 million
            // cells at 0.3 give a factor of 2, so 0.6 and roughly 1 million cells.
            cellSize *= static_cast<float>(std::sqrt(cells / kMaxCells));
        }
    }

    rcConfig cfg{};
    cfg.cs = cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // From here the agent's sizes are in whole cells. Height and radius round up and climb rounds
    // down, so the grid never allows more than the settings do: radius 0.5 over cells of 0.3 is
    // 1.67, taken as 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Border edges split every 12 m, but never into pieces under 40 cells: long borders of a
    // coarse grid would otherwise give contours too long to triangulate quickly.
    cfg.maxEdgeLen = std::max(40, static_cast<int>(12.0f / cfg.cs));
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells: isolated regions under 64 are dropped, and those under 400 are
    // merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room above a flat floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return false;
    }
    // Areas start as 0, Recast's unwalkable value, and the call below marks just the triangles
    // within the slope limit.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(),
                            triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triCount,
                              *solid, cfg.walkableClimb)) {
        return false;
    }
    // This filter can make spans walkable again, such as low kerbs, while the next two can only
    // take walkability away, so it has to run before them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    // The order matters: erosion pulls the walkable area back from walls and edges by the agent's
    // radius, and the regions and contours must be made from that shrunken area. The agent can
    // then be treated as a point on the finished mesh.
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        // Monotone regions: far quicker than watershed on open ground, same walkable area.
        !rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return false;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return false;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) ||
        poly->npolys == 0) {
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return false;
    }
    for (int i = 0; i < poly->npolys; ++i) {
        // Flags are derived before the next line overwrites the area they depend on. With one area
        // id throughout, each polygon has the same travel cost.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
        poly->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return false;
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds; after a failure it is
    // released here instead.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // 2048 is the size of the search node pool, which limits how far one path search can spread.
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048))) {
        return false;
    }
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    return true;
}

NavMeshHit NavMesh::samplePosition(const Vector3& source, float maxDistance) const {
    NavMeshHit result;
    // Written as a negated comparison so that NaN is rejected too.
    if (!query_ || !(maxDistance > 0.0f)) {
        return result;
    }
    const float centre[3] = {source.x, source.y, source.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing in the box still counts as success in Detour, with a reference of 0, so both
    // are checked.
    if (dtStatusFailed(query_->findNearestPoly(centre, extents, &filter, &ref, nearest)) ||
        ref == 0) {
        return result;
    }
    const Vector3 point = toVector(nearest);
    const float distance = Vector3::distance(point, source);
    // The search box reaches further at its corners than the radius does: for 5 a corner is about
    // 8.66 away. The true distance therefore decides.
    if (distance > maxDistance) {
        return result;
    }
    result.position = point;
    result.distance = distance;
    result.hit = true;
    return result;
}

std::vector<Vector3> NavMesh::findPath(const Vector3& from, const Vector3& to) const {
    std::vector<Vector3> corners;
    if (!query_) {
        return corners;
    }
    dtQueryFilter filter;
    // Half sizes of the box in which each end is snapped: 2 units sideways and 4 up or down.
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    if (dtStatusFailed(query_->findNearestPoly(start, extents, &filter, &startRef, startPos)) ||
        dtStatusFailed(query_->findNearestPoly(end, extents, &filter, &endRef, endPos)) ||
        startRef == 0 || endRef == 0) {
        return corners;
    }
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, startPos, endPos, &filter, polys,
                                        &polyCount, kMaxPathPolys)) ||
        polyCount == 0) {
        return corners;
    }
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    // Detour also succeeds with a partial path, ending in the polygon it found closest to the
    // goal. The target is then moved onto that last polygon, since the straight path must end
    // inside the corridor.
    if (polys[polyCount - 1] != endRef) {
        query_->closestPointOnPoly(polys[polyCount - 1], endPos, target, nullptr);
    }
    float straight[kMaxPathPolys * 3];
    unsigned char flags[kMaxPathPolys];
    dtPolyRef refs[kMaxPathPolys];
    int count = 0;
    // Pulls the polygon corridor tight into corner points, stored as three floats each.
    query_->findStraightPath(startPos, target, polys, polyCount, straight, flags, refs, &count,
                             kMaxPathPolys);
    for (int i = 0; i < count; ++i) {
        corners.push_back(toVector(&straight[i * 3]));
    }
    return corners;
}

}  // namespace engine
