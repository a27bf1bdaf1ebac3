/*
 * Hands the component types of this folder to the process-wide registry, pairing each C++ type
 * with a text name. Scene data refers to a component by that text, so renaming a string here
 * affects stored scenes even when the class itself is unchanged.
 */
#include "camera/camera_types.h"

#include "camera/auto_move_and_rotate.h"
#include "camera/camera_controller.h"
#include "camera/camera_index_change.h"
#include "camera/custom_input_for_atv.h"
#include "camera/drone_ai.h"
#include "camera/ray_cast.h"
#include "camera/smooth_follow_camera.h"
#include "camera/smooth_look_at.h"
#include "camera/touch_control.h"
#include "camera/way_points.h"
#include "platform/data/registry.h"

namespace hb {

void registerCameraTypes() {
    Registry& r = Registry::global();
    r.component<CameraController>("CameraController");
    r.component<SmoothFollowCamera>("SmoothFollowCamera");
    r.component<SmoothLookAt>("SmoothLookAt");
    r.component<CameraIndexChange>("CameraIndexChange");
    r.component<AutoMoveAndRotate>("AutoMoveAndRotate");
    r.component<TouchControl>("TouchControl");
    r.component<RayCast>("RayCast");
    r.component<CustomInputForATV>("CustomInputForATV");
    r.component<DroneAI>("DroneAI");
    r.component<WayPoints>("WayPoints");
    // Point is declared in way_points.h beside WayPoints, so it has no include of its own.
    r.component<Point>("Point");
}

}  // namespace hb
