// MenuScreens — the screens the main menu opens over itself: level selection (its mode
// page first), the shop and the pram selection, each a full-screen panel of the menu's
// scene. Open(i) shows screen i alone and puts the menu's main state away (so the back
// key does not ask to quit under it); Close() hides every screen and brings the main
// state back. The screens keep their own operations; their back buttons bind Close.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class MenuScreens : public Component {
public:
    std::vector<Handle<GameObject>> Screens;

    void Open(int index);
    void Close();

    static void reflect(TypeBuilder<MenuScreens>& t);

private:
    void mainState(bool on);
};

}  // namespace hb
