/*
 * Converts points between world, viewport (0 to 1 across the camera's rect) and screen pixels, and
 * builds the matching view and projection matrices. Screen conversions go through viewport space,
 * and from there cameraPoint undoes the projection in the camera's own frame, where z is the
 * distance forward. worldToViewportPoint is the inverse of that path, so the two must change
 * together.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render.h"
#include "platform/window/screen.h"

namespace hb {

namespace {
const Screen& screenOf(const World& world) {
    static const Screen fallback;  // a world without a screen service (bare tests)
    const Screen* s = world.service<Screen>();
    return s ? *s : fallback;
}
}  // namespace

Camera* Camera::main(const World& world) {
    const Render* r = world.service<Render>();
    return r ? r->mainCamera() : nullptr;
}

void Camera::awake() {
    if (Render* r = world().service<Render>()) r->addCamera(*this);
}

glm::vec2 Camera::targetSize() const {
    // A texture that has no render target yet falls through to the screen's size.
    if (targetTexture && targetTexture->renderTarget)
        return {float(targetTexture->width), float(targetTexture->height)};
    const Screen& s = screenOf(world());
    return {float(s.width()), float(s.height())};
}

float Camera::pixelWidth() const { return rect.z * targetSize().x; }

float Camera::pixelHeight() const { return rect.w * targetSize().y; }

float Camera::aspect() const {
    const float h = pixelHeight();
    // An empty rect gives 1, which avoids a division by zero.
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// v.z is the depth, and in perspective the offsets grow with it. With a 90 degree field of view
// and aspect 2, (1, 0.5, 10) gives (20, 0, 10).
glm::vec3 Camera::cameraPoint(const glm::vec3& v) const {
    const glm::vec2 ndc(v.x * 2 - 1, v.y * 2 - 1);
    if (orthographic) return {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, v.z};
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    return {ndc.x * tanHalf * aspect() * v.z, ndc.y * tanHalf * v.z, v.z};
}

Ray Camera::viewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 onNear = cameraPoint({viewport.x, viewport.y, nearClipPlane});
    const glm::quat q = transform().rotation();
    const glm::vec3 origin = transform().position() + q * onNear;
    // The perspective direction runs from the eye through the near-plane point, so nearClipPlane
    // must be above 0: a zero vector cannot be normalized.
    const glm::vec3 dir = orthographic ? glm::vec3(0, 0, 1) : glm::normalize(onNear);
    return Ray{origin, glm::normalize(q * dir)};
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    return transform().position() + transform().rotation() * cameraPoint(viewport);
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 c = glm::inverse(transform().rotation()) * (world - transform().position());
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {c.x / (orthographicSize * aspect()), c.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point on the camera plane has no projection; keep it finite and far off.
        const float z = std::abs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
        ndc = {c.x / (z * tanHalf * aspect()), c.y / (z * tanHalf)};
    }
    // The depth goes out without the clamp, so a negative z tells the caller the point is behind
    // the camera, where perspective x and y come out mirrored.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, c.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
    const float sw = targetSize().x;
    const float sh = targetSize().y;
    const float w = pixelWidth(), h = pixelHeight();
    // On a target 1000 pixels wide with rect.x and rect.z both 0.5, pixel 750 gives (750 - 500) /
    // 500 = 0.5. An empty rect gives 0.
    return {w > 0 ? (screen.x - rect.x * sw) / w : 0.0f, h > 0 ? (screen.y - rect.y * sh) / h : 0.0f, screen.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
    const float sw = targetSize().x;
    const float sh = targetSize().y;
    return {rect.x * sw + viewport.x * pixelWidth(), rect.y * sh + viewport.y * pixelHeight(), viewport.z};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our frame looks along +Z; the GL camera space looks along −Z: flip Z.
    const glm::mat4 world =
        glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip comes after the inverse, in camera space: a point 5 ahead ends at z = -5. Only
    // position and rotation enter, as in worldToViewportPoint, so the object's scale has no
    // effect.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float hw = orthographicSize * aspect();
        // orthographicSize is half the height: size 5 at aspect 2 covers -10 to 10 across and -5
        // to 5 up.
        return glm::ortho(-hw, hw, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("depthTextureMode", &Camera::depthTextureMode)
        .field("targetTexture", &Camera::targetTexture);
}

}  // namespace hb
