/*
 * Keeps the live mediator as two statics set and cleared together: a component handle that tells
 * whether the object still exists, and the interface pointer handed out only while it does.
 */
#include "gameplay/ad_mediator.h"

#include "platform/core/assert.h"

namespace hb {

Handle<Component> AdMediator::live_;
AdMediator* AdMediator::mediator_ = nullptr;

AdMediator* AdMediator::current() { return live_ ? mediator_ : nullptr; }

void AdMediator::setLive(Component& component, AdMediator& mediator) {
    HB_ASSERT(dynamic_cast<AdMediator*>(&component) == &mediator,
              "the live mediator's component must be the mediator itself");
    live_ = Handle<Component>(&component);
    mediator_ = &mediator;
}

void AdMediator::clearLive() {
    live_ = {};
    mediator_ = nullptr;
}

}  // namespace hb
