// NavMesh — where a walker of a given size can stand and go, and the way between two
// points, on Recast/Detour.
//
// A mesh is built once from triangles: usually collisionTriangles(), the solid colliders
// of the world's active objects as they stand now (moving bodies, triggers and the
// walker's own character shape left out). Floors, tables and stairs are walkable where
// their slope, the headroom and the step height suit the walker; walls and furniture are
// kept away from by its radius. Queries never change the mesh: findPath gives the corner
// points of the shortest way, and refuses (false) when the goal cannot be reached, also
// when only part of the way exists. A build with nothing walkable fails with its reason.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hb {

class Collider;
class World;

// The walker, in metres and degrees.
struct NavAgent {
    float radius = 0.3f;
    float height = 1.8f;
    float climb = 0.4f;  // the highest step it takes
    float maxSlope = 45;
    float cellSize = 0.05f;  // the grid the mesh is built on: a tenth of a doorway's width
    float cellHeight = 0.05f;
    // The corners of a way keep this far inside the mesh's edge, so that a walker that
    // follows them does not brush a jamb or a table corner with its side.
    float cornerClearance = 0.12f;
};

// A triangle soup in world space.
struct NavTriangles {
    std::vector<float> vertices;  // x, y, z, …
    std::vector<int> indices;     // three a triangle
    // A box of half extents `half` about `centre`, in the space `toWorld` maps from.
    void addBox(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& half);
    bool empty() const { return indices.empty(); }
};

// The solid collision geometry of the active objects: every enabled, non-trigger collider
// without a moving (non-kinematic) body, boxes as they are, other shapes by their bounding
// box. `skip` leaves out colliders the caller treats as passable (say, doors that open).
NavTriangles collisionTriangles(World& world, const std::function<bool(const Collider&)>& skip = {});

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // nullptr with `error` saying why when no mesh can be built.
    static std::unique_ptr<NavMesh> build(const NavTriangles& triangles, const NavAgent& agent, std::string& error);

    // The nearest point of the mesh within `extents` (half sizes of a search box) of `p`.
    std::optional<glm::vec3> nearest(const glm::vec3& p, const glm::vec3& extents) const;
    // The corners of the way from `from` to `to` (both first moved onto the mesh within
    // `extents`), the start and the end included. False when there is no full way.
    bool findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                  const glm::vec3& extents = {1, 2, 1}) const;
    // As findPath, but when `to` cannot be reached the way ends at the reachable point
    // nearest to it (say, beside a bed whose top is walkable but out of a step's reach).
    // False only when `from` is off the mesh or `to` has no mesh within `extents`.
    bool findPathToward(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                        const glm::vec3& extents = {1, 2, 1}) const;
    int polygonCount() const;
    const NavAgent& agent() const { return agent_; }

private:
    struct Impl;
    explicit NavMesh(const NavAgent& agent);
    bool route(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners, const glm::vec3& extents,
               bool partial) const;
    NavAgent agent_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb
