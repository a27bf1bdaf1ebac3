/*
 * Keeps a handle and a raw pointer as a pair, so that current() tests the handle before it hands
 * out the pointer.
 */
#include "gameplay/ad_mediator.h"

namespace hb {

Handle<Component> AdMediator::live_;
AdMediator* AdMediator::mediator_ = nullptr;

AdMediator* AdMediator::current() { return live_ ? mediator_ : nullptr; }

void AdMediator::setLive(Component& component, AdMediator& mediator) {
    live_ = Handle<Component>(&component);
    mediator_ = &mediator;
}

void AdMediator::clearLive() {
    live_ = {};
    mediator_ = nullptr;
}

}  // namespace hb
