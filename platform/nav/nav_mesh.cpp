/*
 * Turns colliders into boxes, boxes into triangles, and triangles into a single-tile Detour mesh
 * that answers nearest-point and path queries. Building is a fixed chain of Recast stages, each
 * fed by earlier ones: height field, compact field, regions, contours, polygons, detail heights,
 * then Detour data. The finished Impl holds the mesh, a query bound to it and one filter, which
 * nearest() and route() share. The query keeps search state of its own, so even const calls write
 * to it and must not overlap on one NavMesh.
 */
#include "platform/nav/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hb {

namespace {

// Used both as the query's search node limit and as the longest polygon path route() can receive.
constexpr int kMaxPolys = 2048;
// build() puts this flag on walkable polygons and the query filter asks for it; the two must match
// or no search finds anything.
constexpr unsigned short kWalkFlag = 1;

// Frees a Recast object on every way out of build(), the early error returns included. Do not copy
// one: both copies would free the same pointer.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polys = 0;
    // The query goes first because it points into the mesh. Both free functions accept null, so a
    // half-built Impl can be destroyed too.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

void NavTriangles::addBox(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& half) {
    const int base = int(vertices.size() / 3);
    // The bits of i choose the corner's side: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
    // 101) is at +x, -y, +z; the face table relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            centre + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const glm::vec3 w = glm::vec3(toWorld * glm::vec4(corner, 1));
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // Faces wound counter-clockwise seen from outside (Recast reads the top faces' slope).
    static const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    // A mirroring transform (negative determinant) reverses the winding. Swapping two indices of
    // each triangle restores it; otherwise the top would count as facing down and not be walkable.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
    for (const auto& f : faces) {
        indices.push_back(base + f[0]);
        indices.push_back(base + (mirrored ? f[2] : f[1]));
        indices.push_back(base + (mirrored ? f[1] : f[2]));
    }
}

NavTriangles collisionTriangles(World& world, const std::function<bool(const Collider&)>& skip) {
    NavTriangles out;
    for (Collider* c : world.findObjectsOfType<Collider>(false)) {
        if (!c->enabled() || c->isTrigger() || c->shape() == ColliderShape::Character) continue;
        // Colliders without a body, or with a kinematic one, stay in, at the pose they have now.
        if (const Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic()) continue;
        if (skip && skip(*c)) continue;
        glm::vec3 half{0.5f};
        glm::vec3 centre = c->center();
        switch (c->shape()) {
            case ColliderShape::Box:
                half = static_cast<BoxCollider*>(c)->size() * 0.5f;
                break;
            case ColliderShape::Sphere:
                half = glm::vec3(static_cast<SphereCollider*>(c)->radius());
                break;
            case ColliderShape::Capsule: {
                const auto* cap = static_cast<CapsuleCollider*>(c);
                half = glm::vec3(cap->radius());
                // The half length along the capsule's axis never falls below its radius. With
                // radius 0.3 and height 1.8 it is 0.9; with height 0.4 it is 0.3, the box of a
                // sphere.
                half[cap->direction()] = std::max(cap->radius(), cap->height() * 0.5f);
                break;
            }
            case ColliderShape::Mesh: {
                const auto& v = static_cast<MeshCollider*>(c)->vertices();
                if (v.empty()) break;
                glm::vec3 lo = v[0], hi = v[0];
                for (const auto& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
                // The bounds are in the collider's local space, so their middle is added to the
                // collider's own centre.
                centre += (lo + hi) * 0.5f;
                half = (hi - lo) * 0.5f;
                break;
            }
            case ColliderShape::Character:
                break;
        }
        // Centre and half sizes are still local here; the matrix brings in position, rotation and
        // scale, so a turned object gives a turned box, not a larger upright one.
        out.addBox(c->gameObject().transform().localToWorldMatrix(), centre, half);
    }
    return out;
}

NavMesh::NavMesh(const NavAgent& agent) : agent_(agent), impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// Each stage returns nullptr with its own message in `error` as soon as it fails. On success
// `error` is left untouched, so test the returned pointer, not the text.
std::unique_ptr<NavMesh> NavMesh::build(const NavTriangles& tris, const NavAgent& agent, std::string& error) {
    if (tris.empty()) {
        error = "no collision geometry to walk on";
        return nullptr;
    }
    const int nverts = int(tris.vertices.size() / 3), ntris = int(tris.indices.size() / 3);
    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = agent.cellSize;
    cfg.ch = agent.cellHeight;
    cfg.walkableSlopeAngle = agent.maxSlope;
    // Metres become whole cells, rounded against the walker: height and radius up, climb down.
    // With cells of 0.05, a height of 1.82 gives 37, a climb of 0.42 gives 8 and a radius of 0.32
    // gives 7.
    cfg.walkableHeight = int(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = int(std::floor(agent.climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(agent.radius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;
    // Region areas count cells, not metres: 400 cells of 0.05 by 0.05 are 1 square metre. Changing
    // cellSize therefore changes which regions are dropped or merged.
    cfg.mergeRegionArea = 20 * 20;
    // Six is also the most corners Detour allows in a polygon; a higher value would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    // The detail settings are in world units, unlike the cell counts above: six cells of 0.05 are
    // 0.3 m.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(tris.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits, as two large int sizes could overflow. The limit is on
    // total cells, 16 million, which is 200 m by 200 m at 0.05; a long, narrow level may exceed
    // 4000 on one side.
    if (cfg.width <= 0 || cfg.height <= 0 || std::int64_t(cfg.width) * cfg.height > 4000 * 4000) {
        error = "the level's collision geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, outside the navigation grid's range";
        return nullptr;
    }

    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the navigation height field";
        return nullptr;
    }
    // Zero means not walkable. Marking changes only triangles within the slope limit; the steep
    // ones are rasterised all the same and so still block the way.
    std::vector<unsigned char> areas(std::size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, tris.vertices.data(), nverts, tris.indices.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, tris.vertices.data(), nverts, tris.indices.data(), areas.data(), ntris, *solid.p,
                              cfg.walkableClimb)) {
        error = "could not rasterise the collision geometry";
        return nullptr;
    }
    // Order matters: this filter makes low obstacles walkable again where the walker can step onto
    // them, and the next two then remove ledges and spots without headroom. Run after the ledge
    // filter, it could undo that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    // The || chain runs the steps in order and stops at the first failure. Erosion comes before
    // the regions, so the walker's radius is already taken off the edges and a path can treat the
    // walker as a point. The regions need the distance field.
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the walkable regions";
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        error = "could not trace the walkable regions' outlines";
        return nullptr;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        error = "could not build the navigation polygons";
        return nullptr;
    }
    if (pmesh.p->npolys == 0) {
        error = "nothing in the level is walkable for a walker of radius " + std::to_string(agent.radius) +
                " m and height " + std::to_string(agent.height) + " m";
        return nullptr;
    }
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
        error = "could not build the navigation polygons' heights";
        return nullptr;
    }
    // Recast leaves the polygon flags for the caller to fill. A polygon left at 0 would be in the
    // mesh but invisible to the filter.
    for (int i = 0; i < pmesh.p->npolys; ++i) pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing leaves the optional parts, such as off-mesh connections, switched off and the tile
    // at position 0, 0.
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Detour takes the walker in metres here, not the cell counts held in cfg.
    params.walkableHeight = agent.height;
    params.walkableRadius = agent.radius;
    params.walkableClimb = agent.climb;
    // The polygon corners are stored in cells counted from these bounds, so bounds, cs and ch must
    // come from the same build.
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour indexes corners with 16 bits and refuses 65535 or more in a tile. On success `data`
    // is ours to free until the mesh takes it over.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error =
            "the navigation polygons do not fit one navigation tile (" + std::to_string(pmesh.p->nverts) + " corners)";
        return nullptr;
    }

    // The constructor is private, so make_unique cannot call it. From here on `nav` owns mesh and
    // query, and an early return frees both.
    std::unique_ptr<NavMesh> nav(new NavMesh(agent));
    Impl& impl = *nav->impl_;
    impl.mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds. Only a failure here frees
    // it by hand; doing so after the query's failure below would free it twice.
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "could not set up the navigation mesh";
        return nullptr;
    }
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, kMaxPolys))) {
        error = "could not set up the navigation queries";
        return nullptr;
    }
    impl.filter.setIncludeFlags(kWalkFlag);
    impl.polys = pmesh.p->npolys;
    return nav;
}

int NavMesh::polygonCount() const { return impl_->polys; }

std::optional<glm::vec3> NavMesh::nearest(const glm::vec3& p, const glm::vec3& extents) const {
    dtPolyRef ref = 0;
    float at[3];
    // Detour reports success even when the search box holds no polygon, so the reference must be
    // checked as well as the status.
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &extents.x, &impl_->filter, &ref, at)) || !ref)
        return std::nullopt;
    return glm::vec3(at[0], at[1], at[2]);
}

bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       const glm::vec3& extents) const {
    return route(from, to, corners, extents, false);
}

bool NavMesh::findPathToward(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                             const glm::vec3& extents) const {
    return route(from, to, corners, extents, true);
}

bool NavMesh::route(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                    const glm::vec3& extents, bool partial) const {
    // Cleared before `from` and `to` are read, so neither may refer to an element of `corners`.
    // Whenever the result is false the list is empty.
    corners.clear();
    dtNavMeshQuery& q = *impl_->query;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(&from.x, &extents.x, &impl_->filter, &startRef, start)) || !startRef)
        return false;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &extents.x, &impl_->filter, &endRef, end)) || !endRef) return false;
    std::vector<dtPolyRef> path(kMaxPolys);
    int count = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &impl_->filter, path.data(), &count, kMaxPolys)) ||
        count == 0)
        return false;
    // Detour also succeeds when it gets only part of the way, so the last polygon tells whether
    // the goal was reached.
    if (const dtPolyRef last = path[std::size_t(count - 1)]; last != endRef) {
        if (!partial) return false;
        // The nearest the way comes: the end moves onto the last polygon it reaches.
        if (dtStatusFailed(q.closestPointOnPoly(last, end, end, nullptr))) return false;
    }
    constexpr int kMaxCorners = 256;
    std::vector<float> straight(kMaxCorners * 3);
    int ncorners = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, path.data(), count, straight.data(), nullptr, nullptr, &ncorners,
                                          kMaxCorners)))
        return false;
    const float clearance = agent_.cornerClearance;
    for (int i = 0; i < ncorners; ++i)
        corners.emplace_back(straight[std::size_t(i * 3)], straight[std::size_t(i * 3 + 1)],
                             straight[std::size_t(i * 3 + 2)]);
    // An inner corner lies on the mesh's edge, at the corner of what the way bends round:
    // moved outwards from the bend (away from the obstacle on its inner side).
    for (std::size_t i = 1; clearance > 0 && i + 1 < corners.size(); ++i) {
        const glm::vec2 a(corners[i - 1].x, corners[i - 1].z), p(corners[i].x, corners[i].z),
            b(corners[i + 1].x, corners[i + 1].z);
        // Normalising a zero-length leg would give NaN, so a corner that coincides with a
        // neighbour is left alone.
        if (glm::length(p - a) < 1e-4f || glm::length(b - p) < 1e-4f) continue;
        // Direction in minus direction out points away from the inside of the bend. Walking +x and
        // then +z gives (1, 0) - (0, 1) = (1, -1); with a clearance of 0.12 the corner (2, 0)
        // moves to about (2.085, -0.085).
        const glm::vec2 out = glm::normalize(p - a) - glm::normalize(b - p);
        if (glm::length(out) < 1e-3f) continue;  // straight on
        const glm::vec2 to = p + glm::normalize(out) * clearance;
        const float moved[3] = {to.x, corners[i].y, to.y};
        // A narrow search box: the moved corner is accepted only if the mesh lies close by. In a
        // tight spot with no mesh there, the corner keeps its place on the edge.
        const float near[3] = {0.05f, 0.5f, 0.05f};
        dtPolyRef ref = 0;
        float onMesh[3];
        if (dtStatusSucceed(q.findNearestPoly(moved, near, &impl_->filter, &ref, onMesh)) && ref)
            corners[i] = glm::vec3(onMesh[0], onMesh[1], onMesh[2]);
    }
    return !corners.empty();
}

}  // namespace hb
