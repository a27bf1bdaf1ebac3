// UrlNotice — tells the player on screen that a page could not be opened, and where it is.
//
// Each frame it takes the addresses the device could not open (refused, no opener, or an
// opener that found no browser: Device::takeFailedUrls). For the latest one it shows
// `Panel` with `Message` reading that no browser could be opened and giving the address,
// so the player can type it elsewhere. `Close` (the panel's OK) hides it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

class UrlNotice : public Component {
public:
    Handle<GameObject> Panel;
    Handle<Text> Message;

    void update() override;
    void Close();

    static void reflect(TypeBuilder<UrlNotice>& t);
};

}  // namespace hb
