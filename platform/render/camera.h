// Camera — a view into the world: field of view or orthographic size, clip planes, the
// part of the screen it covers, and the depth texture it renders.
//
// Frame: the camera looks along its transform's forward (+Z), +X right, +Y up. Viewport
// points run from (0,0) at the bottom left to (1,1) at the top right of the camera's
// rectangle; screen points are pixels from the bottom left of the screen (the Screen
// service of the window, platform/window/screen.h). For screenToWorldPoint and the results of
// worldToScreenPoint/worldToViewportPoint, z is the distance in front of the camera along
// its forward axis. Rays start on the near plane and have unit directions.
// A camera with a `targetTexture` (a render texture, texture.h) draws into that texture
// instead of the screen, before the screen's cameras, and its pixel sizes, aspect and
// screen points are the texture's.
// Camera::main is the first enabled camera on an active object tagged "MainCamera", in
// the order the cameras first became active; none when there is no such camera.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/render/ray.h"
#include "platform/render/texture.h"

namespace hb {

class World;

// Extra textures a camera renders for its effects (flags).
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
inline DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) { return DepthTextureMode(int(a) | int(b)); }
inline DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) { return a = a | b; }
inline bool hasFlag(DepthTextureMode set, DepthTextureMode flag) { return (int(set) & int(flag)) != 0; }

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // drawing order among cameras, lower first
    glm::vec4 rect{0, 0, 1, 1};  // viewport rectangle: x, y, width, height in 0..1
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 0};
    int cullingMask = -1;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    std::shared_ptr<Texture> targetTexture;  // a render texture to draw into; none: the screen

    // The main camera of `world` (see above), or nullptr.
    static Camera* main(const World& world);

    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    Ray viewportPointToRay(const glm::vec3& viewport) const;
    Ray screenPointToRay(const glm::vec3& screen) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;

    // OpenGL-style matrices for the drawing backend: the camera space looks down −Z.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    void awake() override;
    static void reflect(TypeBuilder<Camera>& t);

private:
    glm::vec3 cameraPoint(const glm::vec3& viewport) const;  // viewport → camera frame (+Z ahead)
    glm::vec2 targetSize() const;                            // pixels of the screen or the target texture
};

}  // namespace hb
