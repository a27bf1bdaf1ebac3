// Camera effects — components on a camera object that change the image it rendered.
//
// FullScreenPass copies the camera's image to the output through its material (a fog
// or colour-grading shader reads the image, and the depth texture when the camera
// renders one). ScreenDistortion is a chromatic TV-distortion filter: bands of
// horizontal displacement, colour channels pulled apart, scan lines. Passes run in the
// order of the components on the object; a disabled one, or one without a material, is
// skipped. PostEffects is the frame's look, applied once after every screen camera has
// drawn (the first enabled one on a screen camera counts): a tone map and gamma that
// keep the dark readable, a vignette, film grain, and a jolt (Render::shock, or while
// the camera's ScreenDistortion is on) that splits the colours and flickers; the
// graphics quality (RenderSettings::quality) turns the pieces down, and reduceFlashing
// softens the flicker. State only: the drawing backend reads these values.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/render/material.h"

namespace hb {

class FullScreenPass : public Component {
public:
    std::shared_ptr<Material> material;
    static void reflect(TypeBuilder<FullScreenPass>& t);
};

class ScreenDistortion : public Component {
public:
    float distortion = 1;          // strength of the horizontal displacement, 0..1
    float chromaticShift = 0.01f;  // how far the colour channels are pulled apart, in screen widths
    float scanlines = 0.5f;        // darkness of the scan lines, 0..1
    float speed = 1;               // how fast the bands roll
    static void reflect(TypeBuilder<ScreenDistortion>& t);
};

class PostEffects : public Component {
public:
    float exposure = 1.0f;          // scales the light before the tone map
    float gamma = 1.3f;             // above 1 lifts the dark tones
    float vignette = 0.45f;         // how much the corners darken, 0..1 (the centre never)
    float grain = 0.035f;           // film grain's strength, 0..1
    float chromaticSplit = 0.012f;  // how far a jolt pulls the colours apart at the edges, in screen widths
    float flicker = 0.45f;          // how far a jolt's flicker dips the brightness, 0..1
    // A jolt of `seconds` of game time (scene data and the story's scares call it).
    void Shock(float seconds);
    static void reflect(TypeBuilder<PostEffects>& t);
};

}  // namespace hb
