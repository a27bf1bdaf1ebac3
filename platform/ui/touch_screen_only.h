// TouchScreenOnly — shows on-screen controls on a device with a touch screen only.
//
// Every frame its objects are active while the input service says the device has a
// touch screen (the backend says so, or a finger has been seen), and inactive otherwise:
// a desktop player never meets a stick for thumbs, and the first touch on a laptop's
// screen brings them up. It sits on an object that stays active (a parent of the
// controls), since an inactive object runs nothing; a state left unchanged writes nothing.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class TouchScreenOnly : public Component {
public:
    std::vector<Handle<GameObject>> shown;

    void onEnable() override;
    void update() override;
    static void reflect(TypeBuilder<TouchScreenOnly>& t);

private:
    void apply();
    int state_ = -1;  // -1: not applied yet, else whether the controls are up
};

}  // namespace hb
