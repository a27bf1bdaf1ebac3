/*
 * Polls the device for failed addresses each frame and puts the last one on screen.
 */
#include "util/url_notice.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {

void UrlNotice::update() {
    std::vector<std::string> failed = world().service<Device>()->takeFailedUrls();
    if (failed.empty()) return;
    // Earlier failures taken in the same frame are not shown. The text is set before the panel
    // appears, and either handle may be absent without stopping the other.
    if (Text* t = Message.get()) t->text = "No browser could be opened here. The page is at:\n" + failed.back();
    if (GameObject* p = Panel.get()) p->setActive(true);
}

void UrlNotice::Close() {
    if (GameObject* p = Panel.get()) p->setActive(false);
}

void UrlNotice::reflect(TypeBuilder<UrlNotice>& t) {
    t.field("Panel", &UrlNotice::Panel).field("Message", &UrlNotice::Message).op("Close", &UrlNotice::Close);
}

}  // namespace hb
