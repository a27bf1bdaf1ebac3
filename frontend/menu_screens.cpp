/*
 * Shows the menu's panels one at a time and keeps the main menu's objects and flag opposite to
 * them: off while a screen is open, on again after closing.
 */
#include "frontend/menu_screens.h"

#include <string>

#include "frontend/front_end.h"
#include "frontend/main_menu.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void MenuScreens::Open(int index) {
    // A bad index or an empty handle is refused before anything changes, so the menu stays up:
    // with 3 screens, -1 and 3 only log a warning.
    if (index < 0 || index >= int(Screens.size()) || !Screens[std::size_t(index)]) {
        world().log().warning("MenuScreens: there is no screen " + std::to_string(index) + " to open");
        return;
    }
    for (std::size_t i = 0; i < Screens.size(); ++i) frontend::setActive(Screens[i], int(i) == index);
    mainState(false);
    frontend::click();
}

void MenuScreens::Close() {
    frontend::setActive(Screens, false);
    mainState(true);
    frontend::click();
}

void MenuScreens::mainState(bool on) {
    M_Controller* menu = M_Controller::instance.get();
    if (!menu) return;
    frontend::setActive(menu->MainMenu, on);
    menu->isMainMenu = on;
}

void MenuScreens::reflect(TypeBuilder<MenuScreens>& t) {
    t.field("Screens", &MenuScreens::Screens).op("Open", &MenuScreens::Open).op("Close", &MenuScreens::Close);
}

}  // namespace hb
