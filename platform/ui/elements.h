// UI elements — text, image and button components of the retained UI toolkit.
//
// Text shows a string; Image shows a sprite (disabled: not drawn); Button calls its
// click handlers (bound in data) when clicked while interactable, enabled and active.
// These hold state only; layout, drawing and pointer hit-testing live in the UI service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/data/binding.h"
#include "platform/data/registry.h"

namespace hb {

// A picture for the UI, by name; size in pixels.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
};

class Text : public Component {
public:
    std::string text;
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;
    static void reflect(TypeBuilder<Text>& t);
};

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};
    // Sizes the element's rectangle to the sprite's pixel size (remembered here until
    // the element has a rectangle).
    void SetNativeSize();
    glm::vec2 nativeSize{0, 0};
    static void reflect(TypeBuilder<Image>& t);
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    // A click as the player makes it: ignored unless interactable, enabled and active.
    bool click();
    static void reflect(TypeBuilder<Button>& t);
};

// A slider: value within [minValue, maxValue]; handlers get the new value (float).
class Slider : public Component {
public:
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    std::vector<Binding> onValueChanged;
    // Sets the value (clamped); handlers run when it changed.
    void setValue(float v);
    static void reflect(TypeBuilder<Slider>& t);
};

// A toggle: on or off; handlers get the new state (bool).
class Toggle : public Component {
public:
    bool interactable = true;
    bool isOn = true;
    std::vector<Binding> onValueChanged;
    // Sets the state; handlers run when it changed.
    void setIsOn(bool on);
    static void reflect(TypeBuilder<Toggle>& t);
};

void registerUiTypes(Registry& registry);

}  // namespace hb
