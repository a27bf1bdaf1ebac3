/*
 * Turns look input into body yaw and head pitch, and movement input into steps of a
 * CharacterController. update() handles looking: it compares the current rotations with the ones
 * it last wrote, adopts outside changes, then applies new input to its targets. fixedUpdate()
 * handles walking and falling, taking its heading from the body that update() turned. Both read
 * input through axis(), which yields 0 when there is no input service.
 */
#include "platform/player/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace hb {

namespace {
// The signed angle about X of a rotation (as far as it is one), in degrees.
float pitchOf(const glm::quat& q) {
    // Close to a half turn w vanishes and the quotient below would blow up, so the sign of x picks
    // the side.
    if (std::abs(q.w) < 1e-6f) return q.x >= 0 ? 180.0f : -180.0f;
    // Dividing x by w gives the same angle for q and -q, which are the same rotation. For 30
    // degrees about X, x is 0.259 and w is 0.966; the arctangent is 15 degrees, doubled to 30.
    return 2 * glm::degrees(std::atan(q.x / q.w));
}
}  // namespace

void MouseLook::reflect(TypeBuilder<MouseLook>& t) {
    t.field("XSensitivity", &MouseLook::XSensitivity)
        .field("YSensitivity", &MouseLook::YSensitivity)
        .field("clampVerticalRotation", &MouseLook::clampVerticalRotation)
        .field("MinimumX", &MouseLook::MinimumX)
        .field("MaximumX", &MouseLook::MaximumX)
        .field("smooth", &MouseLook::smooth)
        .field("smoothTime", &MouseLook::smoothTime);
}

// An assigned camera comes first, then the first child. The result may be null, in which case only
// the body turns.
GameObject* FirstPersonController::head() const {
    if (GameObject* c = camera.get()) return c;
    if (transform().childCount() > 0) return &transform().child(0)->gameObject();
    return nullptr;
}

float FirstPersonController::axis(const char* name, const char* fallback, float fallbackSign) const {
    const Input* input = world().service<Input>();
    if (!input) return 0;
    const float v = input->getAxis(name);
    // The fallback is read only when the main axis is exactly 0, so two devices never add up. The
    // sign applies to the fallback alone.
    if (v != 0 || !fallback) return v;
    return fallbackSign * input->getAxis(fallback);
}

void FirstPersonController::captureHead(const glm::quat& local) {
    pitch_ = pitchOf(local);
    // Splits the rotation into a rest part times a pitch about X, so that update() can rebuild it
    // with a new pitch and keep any other tilt the head had.
    headRest_ = glm::normalize(local * glm::inverse(glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0))));
    headSet_ = local;
}

void FirstPersonController::start() {
    bodyTarget_ = bodySet_ = transform().localRotation();
    if (GameObject* h = head()) captureHead(h->transform().localRotation());
    captured_ = true;
}

void FirstPersonController::update() {
    // The targets must be captured before the first comparison below, or the initial pose would
    // look like an outside change.
    if (!captured_) start();
    Transform& body = transform();
    GameObject* h = head();
    // Someone else turned us (a cutscene, a spawn point): carry on from there.
    if (body.localRotation() != bodySet_) bodyTarget_ = body.localRotation();
    if (h && h->transform().localRotation() != headSet_) captureHead(h->transform().localRotation());
    if (!mouseLookEnabled) {
        // Turns made while looking is off are recorded as known.
        bodySet_ = body.localRotation();
        return;
    }
    const float yaw = axis("Mouse X", "Gamepad Look X", 1) * mouseLook.XSensitivity;
    const float tilt = axis("Mouse Y", "Gamepad Look Y", -1) * mouseLook.YSensitivity;
    // Multiplied on the right, so the yaw is about the body's own Y axis. Normalizing keeps
    // rounding errors from building up over many frames.
    bodyTarget_ = glm::normalize(bodyTarget_ * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    pitch_ -= tilt;
    // A pitch captured from outside the limits is pulled back here too.
    if (mouseLook.clampVerticalRotation) pitch_ = std::clamp(pitch_, mouseLook.MinimumX, mouseLook.MaximumX);
    const glm::quat headTarget = glm::normalize(headRest_ * glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0)));
    if (mouseLook.smooth) {
        // The share of the remaining turn made in this frame, so a larger smoothTime turns faster:
        // 5 with a frame of 0.02 s gives 0.1. The cap at 1 prevents overshoot on long frames.
        const float k = std::clamp(mouseLook.smoothTime * world().time().deltaTime(), 0.0f, 1.0f);
        body.setLocalRotation(glm::slerp(body.localRotation(), bodyTarget_, k));
        if (h) h->transform().setLocalRotation(glm::slerp(h->transform().localRotation(), headTarget, k));
    } else {
        body.setLocalRotation(bodyTarget_);
        if (h) h->transform().setLocalRotation(headTarget);
    }
    // Read back after writing, because with smoothing the rotation set differs from the target;
    // recording the target would make the next frame see an outside turn.
    bodySet_ = body.localRotation();
    if (h) headSet_ = h->transform().localRotation();
}

void FirstPersonController::fixedUpdate() {
    auto* cc = gameObject().getComponent<CharacterController>();
    if (!cc || !movementEnabled) {
        // Falling starts again from rest once movement resumes.
        fallSpeed_ = 0;
        return;
    }
    glm::vec2 in(axis("Horizontal", nullptr, 0), axis("Vertical", nullptr, 0));
    // Only longer inputs are shortened: (1, 1) becomes about (0.71, 0.71), while a half-pressed
    // stick keeps its half speed.
    if (glm::length(in) > 1) in = glm::normalize(in);
    glm::vec3 forward = transform().forward(), right = transform().right();
    // Flattened and normalized again so that a tilted body walks level at full speed; a direction
    // that was vertical falls back to a world axis.
    forward.y = right.y = 0;
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    const glm::vec3 walk = (forward * in.y + right * in.x) * walkSpeed;
    const float dt = world().time().deltaTime();
    const Physics* physics = world().service<Physics>();
    const float g = physics ? physics->gravity().y : -9.81f;
    // On the ground the fall speed is a constant downward push, not a growing sum. In the air,
    // gravity of -9.81 with a multiplier of 2 and a step of 0.02 s adds about -0.39 m/s.
    if (cc->isGrounded())
        fallSpeed_ = -stickToGroundForce;
    else
        fallSpeed_ += g * gravityMultiplier * dt;
    // move() is given a displacement, hence the velocity times dt.
    cc->move(glm::vec3(walk.x, fallSpeed_, walk.z) * dt);
}

void FirstPersonController::reflect(TypeBuilder<FirstPersonController>& t) {
    t.field("walkSpeed", &FirstPersonController::walkSpeed)
        .field("gravityMultiplier", &FirstPersonController::gravityMultiplier)
        .field("stickToGroundForce", &FirstPersonController::stickToGroundForce)
        .field("mouseLook", &FirstPersonController::mouseLook)
        .field("mouseLookEnabled", &FirstPersonController::mouseLookEnabled)
        .field("movementEnabled", &FirstPersonController::movementEnabled)
        .field("camera", &FirstPersonController::camera)
        .check([](const FirstPersonController& f, LoadContext& ctx) {
            // Reported at load, since fixedUpdate() silently does nothing without the controller.
            if (!f.gameObject().getComponent<CharacterController>())
                ctx.error("a first-person controller needs a CharacterController on its object");
        });
}

}  // namespace hb
