/*
 * Maps a canvas onto the screen: the scale factor sets the canvas size, the size sets the space,
 * and the placed space adds a stamp that changes with it. Enabling and disabling add the canvas to
 * the Ui service and take it away, if the world has one.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/ui.h"
#include "platform/window/screen.h"

namespace hb {

namespace {
std::uint64_t g_wakeCounter = 0;
}

const Screen& Canvas::screen() const {
    static const Screen fallback;  // a world without a screen service (bare tests)
    const Screen* s = world().service<Screen>();
    return s ? *s : fallback;
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize) return 1;
    const Screen& s = screen();
    // A zero or negative reference size would break the division or the logarithm, so 1 stands in.
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
    const float logW = std::log2(float(s.width()) / rw);
    const float logH = std::log2(float(s.height()) / rh);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel. For a 1280x720 reference on a 2560x360
    // screen, the logs are 1 and -1; a match of 0.5 gives 0, hence a factor of 1.
    return std::exp2(logW + (logH - logW) * match);
}

UiSpace Canvas::space() const {
    const Screen& s = screen();
    const float f = scaleFactor();
    const glm::vec2 size = s.size() / f;
    UiSpace out;
    out.origin = s.size() * 0.5f;
    out.scale = {f, f};
    // A 1920x1080 screen at factor 1.5 gives 1280x720 units, so the rectangle starts at (-640,
    // -360).
    out.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return out;
}

const PlacedSpace& Canvas::placed() const {
    const UiSpace now = space();
    const UiSpace& was = placed_.space;
    // A stamp of 0 means nothing is placed yet. An unchanged space keeps its stamp, so an equal
    // stamp can stand for an equal space.
    if (placed_.stamp == 0 || now.origin != was.origin || now.scale != was.scale || !(now.rect == was.rect)) {
        placed_.space = now;
        placed_.screen = now.screenRect();
        placed_.stamp = newUiStamp();
    }
    return placed_;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

// Incremented first, so an awakened canvas has an order of at least 1.
void Canvas::awake() { wakeOrder_ = ++g_wakeCounter; }

void Canvas::onEnable() {
    if (Ui* ui = world().service<Ui>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
    if (Ui* ui = world().service<Ui>()) ui->removeCanvas(*this);
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder, Range{-32768, 32767});
}

}  // namespace hb
