/*
 * Steers objects and hands towards scene targets, and feeds animators from state hooks. The two
 * look components share one path: pickTarget chooses an object by tag, lookRotation gives the
 * rotation that faces it, and rotationLerp covers part of the way there on each tick. IKControl
 * splits its work: the physics step settles ClassNum, and the animator's pass reads it, so the
 * hands follow the pose set chosen by the latest physics step. The state hooks keep no scene
 * object; they work on the animator they are handed.
 */
#include "staging/baby_behaviours.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

namespace {

// The nearest object of the last tag (in list order) that has any, nearer than `start`.
GameObject* pickTarget(World& world, const std::vector<std::string>& tags, const glm::vec3& from, float start) {
    GameObject* best = nullptr;
    for (const std::string& tag : tags) {
        const std::vector<GameObject*> tagged = world.findAllWithTag(tag);
        if (tagged.empty()) continue;
        // The limit starts afresh for each tag while `best` carries over, so a later tag wins even
        // when its object is farther: with a start of 1000, a hit at 5 under the first tag gives
        // way to one at 40 under the second. A later tag with nothing inside the limit leaves the
        // earlier pick standing.
        float bestDistance = start;
        for (GameObject* o : tagged) {
            const float d = glm::distance(o->transform().position(), from);
            // Strictly nearer: of two objects at the same distance the first listed stays, and one
            // exactly at `start` is not picked.
            if (d < bestDistance) {
                best = o;
                bestDistance = d;
            }
        }
    }
    return best;
}

}  // namespace

glm::quat lookRotation(const glm::vec3& from, const glm::vec3& to, const glm::quat& keep) {
    const glm::vec3 d = to - from;
    // Two points that coincide give no direction, and normalizing a zero vector would put NaN into
    // the rotation; the caller's present rotation is returned instead.
    if (glm::length(d) < 1e-6f) return keep;
    const glm::vec3 dir = glm::normalize(d);
    // A direction almost parallel to the up vector leaves the roll undefined, so near the vertical
    // Z serves as up. A target 10 above and 0.1 aside has dir.y of about 0.99995 and takes this
    // branch.
    const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(dir, up);
}

// A normalized linear blend of two unit quaternions. The clamp keeps a long frame from
// overshooting: a rate of 20 with a step of 0.1 s gives 2, which becomes 1 and lands on `b`.
glm::quat rotationLerp(const glm::quat& a, const glm::quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation. Flipping `b` when the dot product is
    // negative takes the shorter way round, and also keeps the blend well away from zero length,
    // so the normalize below has something to divide by.
    const glm::quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::quat(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                                    a.z + (target.z - a.z) * t));
}

void IKControl::IKPointsClass::reflect(TypeBuilder<IKPointsClass>& t) {
    t.field("rightHand", &IKPointsClass::rightHand)
        .field("leftHand", &IKPointsClass::leftHand)
        .field("GunTransform", &IKPointsClass::GunTransform);
}

void IKControl::awake() {
    if (GameObject* p = player.get()) animator = p->getComponent<Animator>();
}

void IKControl::fixedUpdate() {
    // Derived anew from playerState on each physics step, so a ClassNum written from elsewhere
    // lasts only until the next one.
    ClassNum = playerState == PlayerState::Aiming ? 1 : 0;
    GameObject* gun = Gun.get();
    // With a single entry in IKPoints, aiming gives 1 >= 1 and the gun keeps the pose it had.
    if (!gun || ClassNum >= int(IKPoints.size())) return;
    if (GameObject* pose = IKPoints[std::size_t(ClassNum)].GunTransform.get()) {
        gun->transform().setLocalPosition(pose->transform().localPosition());
        gun->transform().setLocalRotation(pose->transform().localRotation());
    }
}

void IKControl::onAnimatorIK(int) {
    GameObject* p = player.get();
    Animator* own = p ? p->getComponent<Animator>() : nullptr;
    Animator* a = animator.get();
    // The enabled check asks the player's animator as it is now, while the goals go to the one
    // stored in awake(); both must exist.
    if (!own || !own->enabled() || !a) return;
    if (!ikActive) {
        a->setIKPositionWeight(AvatarIKGoal::RightHand, 0);
        a->setIKRotationWeight(AvatarIKGoal::RightHand, 0);
        return;
    }
    for (AvatarIKGoal g :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        a->setIKPositionWeight(g, 1);
        a->setIKRotationWeight(g, 1);
    }
    if (ClassNum < 0 || ClassNum >= int(IKPoints.size())) return;
    const IKPointsClass& points = IKPoints[std::size_t(ClassNum)];
    // Each hand is optional: one without an object in this set gets no new goal here.
    if (GameObject* left = points.leftHand.get()) {
        a->setIKPosition(AvatarIKGoal::LeftHand, left->transform().position());
        a->setIKRotation(AvatarIKGoal::LeftHand, left->transform().rotation());
    }
    if (GameObject* right = points.rightHand.get()) {
        a->setIKPosition(AvatarIKGoal::RightHand, right->transform().position());
        a->setIKRotation(AvatarIKGoal::RightHand, right->transform().rotation());
    }
}

void IKControl::reflect(TypeBuilder<IKControl>& t) {
    t.field("playerState", &IKControl::playerState)
        .field("Gun", &IKControl::Gun)
        .field("ikActive", &IKControl::ikActive)
        .field("RestTime", &IKControl::RestTime)
        .field("IKPoints", &IKControl::IKPoints)
        .field("player", &IKControl::player);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("animator", &IKControl::animator).codeOnly("ClassNum", &IKControl::ClassNum);
}

void AILook::fixedUpdate() {
    Transform& t = transform();
    if (GameObject* o = target.get()) {
        const glm::quat goal = lookRotation(t.position(), o->transform().position(), t.rotation());
        // The factor is a share of the remaining turn, not a fixed angle: a step of 0.02 s gives
        // 0.06, so the turn slows as it nears the goal.
        t.setRotation(rotationLerp(t.rotation(), goal, 3 * world().time().deltaTime()));
        return;
    }
    // The start distance is so large that it sets no practical limit. The step that finds a target
    // only stores it and the time; turning begins with the next step.
    if (GameObject* found = pickTarget(world(), TargetTag, t.position(), 2147483648.0f)) {
        target = found;
        timeAIattack = float(world().time().time());
    }
}

void AILook::reflect(TypeBuilder<AILook>& t) {
    t.field("TargetTag", &AILook::TargetTag).field("target", &AILook::target);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("timeAIattack", &AILook::timeAIattack);
}

void AILookUpdated::update() {
    Transform& t = transform();
    GameObject* o = target.get();
    if (!o) {
        // Stored even when nothing was found, so the tag search runs again each frame until an
        // object comes nearer than Distance.
        target = pickTarget(world(), TargetTag, t.position(), Distance);
        return;
    }
    const glm::quat goal = lookRotation(t.position(), o->transform().position(), t.rotation());
    // At 60 frames per second the factor is about 0.33; from a frame of 0.05 s upwards it reaches
    // 1 and the object faces its target at once.
    t.setRotation(rotationLerp(t.rotation(), goal, 20 * world().time().deltaTime()));
}

void AILookUpdated::reflect(TypeBuilder<AILookUpdated>& t) {
    t.field("TargetTag", &AILookUpdated::TargetTag)
        .field("Distance", &AILookUpdated::Distance)
        .field("target", &AILookUpdated::target);
}

void stateMachine::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // Both ends are included, giving four values. The generator belongs to this behaviour and has
    // a fixed seed, so a run repeats the same series of picks.
    std::uniform_int_distribution<int> pick(0, 3);
    animator.setInteger("idle", pick(random_));
    animator.setInteger("State", 0);
}

void stateMachine::onStateExit(Animator& animator, const AnimatorStateInfo&, int) { animator.setInteger("State", 0); }

void stateMachineBehavior::onStateMachineEnter(Animator& animator, const std::string&) {
    Log& log = animator.world().log();
    log.info("a ja");
    std::uniform_int_distribution<int> pick(0, 3);
    // Drawn once and kept, so that the log lines and the animator show the same number.
    const int value = pick(random_);
    log.info("random value" + std::to_string(value));
    animator.setInteger("idle", value);
    animator.setInteger("State", 0);
    log.info("random value1" + std::to_string(value));
}

namespace {
void playVoice(Animator& animator, const std::string& voice) {
    // The child is looked up by name at each call, so nothing is held between plays and a child
    // that is gone simply stays silent.
    Transform* at = voice.empty() ? &animator.transform() : animator.transform().find(voice);
    if (!at) return;
    if (AudioSource* source = at->gameObject().getComponent<AudioSource>()) source->play();
}
}  // namespace

void StateSound::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) { playVoice(animator, voice); }

void StateSound::onStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (onExit) playVoice(animator, voice);
}

void StateSound::reflect(TypeBuilder<StateSound>& t) {
    t.field("voice", &StateSound::voice).field("onExit", &StateSound::onExit);
}

}  // namespace hb
