// Camera effects — components on a camera object that change the image it rendered.
//
// FullScreenPass copies the camera's image to the output through its material (a fog
// or colour-grading shader reads the image, and the depth texture when the camera
// renders one). ScreenDistortion is a chromatic TV-distortion filter: bands of
// horizontal displacement, colour channels pulled apart, scan lines. Passes run in the
// order of the components on the object; a disabled one, or one without a material, is
// skipped. State only: the drawing backend reads these values.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/data/registry.h"
#include "platform/render/material.h"

namespace hb {

class FullScreenPass : public Component {
public:
    std::shared_ptr<Material> material;
    static void reflect(TypeBuilder<FullScreenPass>& t);
};

class ScreenDistortion : public Component {
public:
    float distortion = 1;         // strength of the horizontal displacement, 0..1
    float chromaticShift = 0.01f;  // how far the colour channels are pulled apart, in screen widths
    float scanlines = 0.5f;        // darkness of the scan lines, 0..1
    float speed = 1;               // how fast the bands roll
    static void reflect(TypeBuilder<ScreenDistortion>& t);
};

}  // namespace hb
