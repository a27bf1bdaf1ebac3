/*
 * Runs the life of a carryable object: its layer and sounds at creation, the toggle between held
 * and released, and the noise of its impacts. One AudioSource plays all three kinds of sound, so a
 * new sound cuts off the one before. The flags playImpactSounds and beingPutBack decide whether a
 * contact may be heard; update opens the first after a delay and clears the second when the source
 * falls silent. A generated put-back spot is a separate object tied to this one by its instance
 * identifier.
 */
#include "interaction/pickup.h"

#include <algorithm>

#include "interaction/put_back.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace hb {

float impactVolume(float speed) {
    // Speed divided by five, held between the minimum and 1: 4 m/s gives 0.8, 1 m/s gives 0.2 and
    // is raised to 0.5, 6 m/s gives 1.2 and is cut to 1.
    return std::max(VeskInteractablePickupScript::minImpactSoundVolume, std::min(1.0f, speed / 5.0f));
}

void VeskInteractablePickupScript::fillSounds(std::vector<std::shared_ptr<AudioClip>>& list, const char* resource) {
    // Clips already in the list win; the generic one is only a fallback. If it fails to load, the
    // list stays empty and playFrom stays silent for it.
    if (!list.empty()) return;
    std::string error;
    if (auto clip = world().service<AssetStore>()->get<AudioClip>(resource, error))
        list.push_back(std::move(clip));
    else
        world().log().error("VeskInteractablePickupScript:: " + error);
}

void VeskInteractablePickupScript::awake() {
    VeskInteractableBaseScript::awake();
    interactionType = eInteractionType::PICKUP;
    canInteractWithWhileHoldingObject = canInteractWithWhileHolding;
    gameObject().setLayer(interactionLayer(world(), "VeskPickupObjects"));
    if (enableSounds) {
        source_ = gameObject().getComponent<AudioSource>();
        if (!source_) {
            world().log().error("VeskInteractablePickupScript:: Pickup object '" + gameObject().name() +
                                "' has sounds enabled, but has no AudioSource. Add an AudioSource to it or switch its "
                                "sounds off.");
        } else {
            // The source must not loop: update waits for it to stop playing before it ends a
            // put-back.
            source_->loop = false;
            source_->playOnAwake = false;
        }
        fillSounds(impactSounds, "genericPhysicsImpact");
        fillSounds(pickupSounds, "genericPickup");
        fillSounds(putBackSounds, "genericPutBack");
    }
    if (autoGeneratePutBackObject) generatePutBackObject();
}

void VeskInteractablePickupScript::update() {
    if (!enableSounds) return;
    if (!playImpactSounds) {
        // Contacts in the first moments, such as objects settling on their supports, stay silent
        // until this runs out. Once playImpactSounds is true the countdown is not touched again.
        impactSoundCountdown -= world().time().deltaTime();
        if (impactSoundCountdown <= 0) playImpactSounds = true;
    }
    // The end of the put-back sound makes impacts audible again. Without a source there is nothing
    // to wait for, so the flag drops at the next update.
    if (beingPutBack && (!source_ || !source_->isPlaying())) beingPutBack = false;
}

void VeskInteractablePickupScript::playFrom(const std::vector<std::shared_ptr<AudioClip>>& clips, float volume) {
    if (!source_ || clips.empty()) return;
    if (source_->isPlaying()) source_->stop();
    source_->volume = volume;
    // Both bounds are inclusive, hence the minus one. The return on an empty list above is needed
    // here, since zero minus one would wrap round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    source_->clip = clips[pick(random_)];
    source_->play();
}

void VeskInteractablePickupScript::onCollisionEnter(const Collision&) {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    // A kinematic body is moved by code, not by the physics, so its contacts make no impact sound.
    if (!body || body->isKinematic() || !playImpactSounds || beingPutBack || !enableSounds) return;
    playFrom(impactSounds, impactVolume(body->speed()));
}

void VeskInteractablePickupScript::doPickupPutdown(bool putback) {
    // The current state picks the branch, so putback has no effect on a pick-up. A new pick-up
    // also cancels a put-back whose sound is still playing.
    if (!pickedUp) {
        beingPutBack = false;
        pickedUp = true;
        if (enableSounds) playFrom(pickupSounds, 1);
        return;
    }
    pickedUp = false;
    // A release with putback false, such as a throw, leaves beingPutBack down, so the landing can
    // be heard.
    if (putback && enableSounds) {
        beingPutBack = true;
        playFrom(putBackSounds, 1);
    }
}

void VeskInteractablePickupScript::generatePutBackObject() {
    GameObject& self = gameObject();
    GameObject& spot = world().createObject(self.name() + "PutBackObject");
    spot.transform().setPosition(self.transform().position());
    spot.transform().setRotation(self.transform().rotation());
    spot.transform().setLocalScale(self.transform().localScale());
    Collider* made = nullptr;
    // The first matching type wins: mesh, sphere, capsule, then box. An object with several
    // colliders passes on the shape of just one.
    if (auto* mesh = self.getComponent<MeshCollider>()) {
        auto* c = spot.addComponent<MeshCollider>();
        c->setVertices(mesh->vertices());
        made = c;
    } else if (auto* sphere = self.getComponent<SphereCollider>()) {
        auto* c = spot.addComponent<SphereCollider>();
        c->setRadius(sphere->radius());
        c->setCenter(sphere->center());
        made = c;
    } else if (auto* capsule = self.getComponent<CapsuleCollider>()) {
        auto* c = spot.addComponent<CapsuleCollider>();
        c->setHeight(capsule->height());
        c->setRadius(capsule->radius());
        c->setCenter(capsule->center());
        c->setDirection(capsule->direction());
        made = c;
    } else if (auto* box = self.getComponent<BoxCollider>()) {
        auto* c = spot.addComponent<BoxCollider>();
        c->setSize(box->size());
        c->setCenter(box->center());
        made = c;
    } else {
        world().log().warning("VeskInteractablePickupScript:: Game Object '" + self.name() +
                              "' is attempting to auto-generate a Put Back object for an unhandled Collider Type.");
    }
    if (made) made->setIsTrigger(true);
    auto* putBack = spot.addComponent<VeskPutBackScript>();
    // The identifier is set directly and myPickupObject stays null, so the spot's awake has
    // nothing to overwrite it with.
    putBack->setPickupObjectID(instanceID(self));
}

void VeskInteractablePickupScript::reflect(TypeBuilder<VeskInteractablePickupScript>& t) {
    reflectPickup(t);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("impactSoundCountdown", &VeskInteractablePickupScript::impactSoundCountdown)
        .codeOnly("playImpactSounds", &VeskInteractablePickupScript::playImpactSounds)
        .codeOnly("beingPutBack", &VeskInteractablePickupScript::beingPutBack)
        .codeOnly("pickedUp", &VeskInteractablePickupScript::pickedUp);
}

}  // namespace hb
