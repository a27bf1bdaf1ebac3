#include "bot/reachability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/game_logic.h"
#include "interaction/doors.h"
#include "interaction/interactable.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "staging/revive_danger.h"

namespace hb {

namespace {

bool isDoor(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        if (o->getComponent<DoorBase>()) return true;
    return false;
}

bool isClosedDoor(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        if (const DoorBase* door = o->getComponent<DoorBase>()) return !door->isCabinetOpen();
    return false;
}

std::string pointText(const glm::vec3& p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return b;
}

// The eyes above the feet, and how far short of the reach the walker stops.
constexpr float kEyeHeight = 1.6f;
constexpr float kPutBackReach = 2.0f;
// Kept between the walker's capsule and a volume that fails the level.
constexpr float kHazardMargin = 0.3f;
constexpr float kClearance = 0.0f;
constexpr float kLeafMargin = 0.1f;

bool related(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = a; o; o = o->parentObject())
        if (o == b) return true;
    for (const GameObject* o = b; o; o = o->parentObject())
        if (o == a) return true;
    return false;
}

// Whether the view ray from `eye` meets `object`, or comes near its centre, before anything
// solid (the baby is checked where the level puts it, not where the scene holds it);
// closed doors are looked through, as the walker opens them.
bool inSight(Engine& engine, glm::vec3 eye, const glm::vec3& aim, const GameObject& object, std::string& blocker) {
    constexpr float kNear = 0.35f;
    for (int hits = 0; hits < 8; ++hits) {
        const glm::vec3 to = aim - eye;
        const float length = glm::length(to);
        if (length < kNear) return true;
        RaycastHit hit;
        if (!engine.physics().raycast(eye, to / length, hit, length - kNear, layers::DefaultRaycast)) return true;
        if (related(hit.gameObject, &object)) return true;
        const bool passable = hit.collider && (hit.collider->isTrigger() || isClosedDoor(*hit.collider) ||
                                               (hit.rigidbody && !hit.rigidbody->isKinematic()));
        if (!passable) {
            blocker = hit.gameObject ? hit.gameObject->path() : std::string("?");
            return false;
        }
        eye = hit.point + to / length * 0.02f;
    }
    return true;
}

}  // namespace

std::unique_ptr<NavMesh> levelNavMesh(Engine& engine, GameObject* player, std::string& error,
                                      const std::vector<glm::vec3>& blocked, bool leavesAsWays) {
    NavAgent agent;
    if (player)
        if (const CharacterController* body = player->getComponent<CharacterController>()) {
            // A little wider than the capsule: a way drawn along the mesh's edge would
            // otherwise brush door jambs and corners, where the capsule catches.
            agent.radius = body->radius() + kClearance;
            agent.height = body->height();
            agent.climb = std::max(0.1f, body->stepOffset());
        }
    // Left out: closed doors, the player, and every body (a carried object is kinematic
    // while held, and would stand where the player is).
    std::vector<const BoxCollider*> leaves;  // open doors: added below with room to spare
    NavTriangles ground = collisionTriangles(engine.world(), [&](const Collider& c) {
        if (isDoor(c)) {
            if (!isClosedDoor(c) && !leavesAsWays)
                if (const auto* b = dynamic_cast<const BoxCollider*>(&c)) leaves.push_back(b);
            return true;
        }
        return c.attachedRigidbody() ||
               (player && (&c.gameObject() == player || c.gameObject().transform().isChildOf(player->transform())));
    });
    // An open leaf is thin: kept further off, as a capsule that brushes its edge catches.
    for (const BoxCollider* b : leaves)
        ground.addBox(b->gameObject().transform().localToWorldMatrix(), b->center(),
                      b->size() * 0.5f + glm::vec3(kLeafMargin) / b->gameObject().transform().lossyScale());
    // Places where the walker found itself stuck although the mesh let it through.
    for (const glm::vec3& p : blocked) ground.addBox(glm::mat4(1), p + glm::vec3(0, 0.9f, 0), {0.15f, 0.9f, 0.15f});
    // A volume that fails the level, or a hole in the floor, is as good as a wall.
    for (const BoxCollider* b : hazards(engine))
        ground.addBox(b->gameObject().transform().localToWorldMatrix(), b->center(),
                      b->size() * 0.5f + glm::vec3(kHazardMargin) / b->gameObject().transform().lossyScale());
    return NavMesh::build(ground, agent, error);
}

std::vector<const BoxCollider*> hazards(Engine& engine) {
    std::vector<GameObject*> objects = engine.world().findAllWithTag("LevelFail");
    for (ReviveDanger* d : engine.world().findObjectsOfType<ReviveDanger>())
        if (d->enabled()) objects.push_back(&d->gameObject());
    std::vector<const BoxCollider*> boxes;
    for (GameObject* o : objects)
        for (Collider* c : o->getComponents<Collider>())
            if (const auto* b = dynamic_cast<BoxCollider*>(c); b && b->enabled() && o->activeInHierarchy())
                boxes.push_back(b);
    return boxes;
}

bool nearHazard(Engine& engine, const glm::vec3& p, float margin) {
    for (const BoxCollider* b : hazards(engine)) {
        const Transform& t = b->gameObject().transform();
        const glm::vec3 local = glm::vec3(glm::inverse(t.localToWorldMatrix()) * glm::vec4(p, 1)) - b->center();
        const glm::vec3 half = b->size() * 0.5f + glm::vec3(margin) / t.lossyScale();
        if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y + 1.0f && std::abs(local.z) <= half.z)
            return true;
    }
    return false;
}

glm::vec3 aimPoint(GameObject& o, bool includeInactive) {
    glm::vec3 sum{0};
    int n = 0;
    for (Collider* c : o.getComponentsInChildren<Collider>(includeInactive)) {
        if (!c->enabled()) continue;
        sum += c->gameObject().transform().transformPoint(c->center());
        ++n;
    }
    return n ? sum / float(n) : o.transform().position();
}

std::vector<std::string> unreachableTasks(Engine& engine, const std::string& sceneFile) {
    std::vector<std::string> faults;
    GameLogic* logic = engine.world().findObjectOfType<GameLogic>(true);
    if (!logic) return faults;
    std::string error;
    auto nav = levelNavMesh(engine, logic->Player.get(), error);
    const std::string where = sceneFile + ": " + logic->gameObject().path() + ": GameLogic.Levels";
    if (!nav) {
        faults.push_back(where + ": no navigation mesh: " + error);
        return faults;
    }
    engine.physics().syncTransforms();
    std::vector<glm::vec3> way;
    for (std::size_t l = 0; l < logic->Levels.size(); ++l) {
        const Activities& L = logic->Levels[l];
        GameObject* start = L.playerStartPosition.get();
        if (!start) continue;  // the task logic's own check names it
        const glm::vec3 from = start->transform().position();
        for (std::size_t t = 0; t < L.AssignTask.size() && t < L.textValue.size(); ++t) {
            const auto slot = std::size_t(L.AssignTask[t]);
            GameObject* object = slot < logic->taskArray.size() ? logic->taskArray[slot].get() : nullptr;
            if (!object) continue;
            // The baby is where the level puts it.
            const bool baby = object == logic->Baby.get() && L.babyStartPosition;
            const glm::vec3 aim = baby ? L.babyStartPosition->transform().position() + aimPoint(*object, true) -
                                             object->transform().position()
                                       : aimPoint(*object, true);
            float reach = kPutBackReach;
            if (const auto* i = object->getComponent<VeskInteractableBaseScript>()) reach = i->getInteractionDistance();
            const std::string field = where + "[" + std::to_string(l) + "].AssignTask[" + std::to_string(t) + "] (\"" +
                                      L.textValue[t] + "\"): the task object \"" + object->path() + "\" at " +
                                      pointText(aim);
            if (!nav->findPathToward(from, aim, way, {2.5f, 2.0f, 2.5f})) {
                faults.push_back(field + " has no walkable floor near it, or the start " + pointText(from) +
                                 " is off the navigation mesh");
                continue;
            }
            const glm::vec3 eye = way.back() + glm::vec3(0, kEyeHeight, 0);
            const float gap = glm::distance(eye, aim);
            // A loose body (the baby, a hammer) settles where physics puts it, out of a box
            // it starts in: only what stays where it stands is checked for sight.
            const Rigidbody* body = object->getComponent<Rigidbody>();
            const bool settles = body && !body->isKinematic();
            std::string blocker;
            if (gap < reach && !settles && !inSight(engine, eye, aim, *object, blocker)) {
                faults.push_back(field + " is out of sight behind \"" + blocker +
                                 "\" from the nearest place a way leads to, " + pointText(way.back()));
                continue;
            }
            if (gap >= reach) {
                char b[160];
                std::snprintf(b, sizeof b,
                              " cannot be reached from the player's start %s: the nearest way ends %.1f m from it "
                              "(reach %.1f m)",
                              pointText(from).c_str(), gap, reach);
                faults.push_back(field + b);
            }
        }
    }
    return faults;
}

}  // namespace hb
