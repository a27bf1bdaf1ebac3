// TouchButton — an on-screen button that holds a named input button while pressed.
//
// Each pointer pressing it holds buttonName (Input: pressed, held, released like any
// source); lifting the finger anywhere lets go. Disabling the control or deactivating
// its object lets go of every press at once, so a hidden grab button never sticks.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/selectable.h"

namespace hb {

class Input;

class TouchButton : public Selectable {
public:
    std::string buttonName;

    bool pressed() const { return !pointers_.empty(); }

    void awake() override;
    void onDisable() override;
    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool overThis) override;
    static void reflect(TypeBuilder<TouchButton>& t);

private:
    Input* input() const;
    std::vector<int> pointers_;
};

}  // namespace hb
