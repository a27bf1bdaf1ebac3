// What the bot knows of a level's ground: the navigation mesh of the level as it stands,
// the point the view aims at on an object, and the content check that every task of
// every level can be reached from the level's start on that mesh.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace hb {

class BoxCollider;
class Engine;
class GameObject;
class NavMesh;

// The solid colliders of the active objects, as the player's capsule (on `player`) sees
// them: a closed door's leaf counts as a way through (the bot opens it), an open one
// stands where it swung to (kept a little further off); the player's own shapes are left
// out; `blocked` are places the walker got stuck at, kept out of the mesh. With
// `leavesAsWays` an open leaf counts as a way through too (one left standing across a
// doorway, which the walker then shuts and opens again).
std::unique_ptr<NavMesh> levelNavMesh(Engine& engine, GameObject* player, std::string& error,
                                      const std::vector<glm::vec3>& blocked = {}, bool leavesAsWays = false);

// What fails the level or drops the player through the floor: the volumes tagged
// "LevelFail" and the revive dangers' boxes. nearHazard: `p` (feet) within `margin` of one.
std::vector<const BoxCollider*> hazards(Engine& engine);
bool nearHazard(Engine& engine, const glm::vec3& p, float margin);

// The centre of an object's solid parts (its colliders and its children's), or its origin.
glm::vec3 aimPoint(GameObject& object, bool includeInactive = false);

// With the gameplay scene loaded (nothing run yet): one fault per task of a level whose
// object no way on the navigation mesh comes within reach of, from that level's start,
// naming the scene file, the object and the field.
std::vector<std::string> unreachableTasks(Engine& engine, const std::string& sceneFile);

}  // namespace hb
