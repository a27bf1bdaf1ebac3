// VeskInteractablePickupScript — an object the player can pick up, carry, examine,
// throw and put back.
//
// At creation it moves to the layer "VeskPickupObjects" and, with sounds on, fills empty
// sound lists with the generic clips ("genericPickup", "genericPutBack",
// "genericPhysicsImpact"). A pick-up plays a pick-up sound, a put-back a put-back sound,
// a throw nothing. Impact sounds play on contacts of the non-kinematic body once the
// first `impactSoundCountdown` seconds have passed and while no put-back sound plays,
// louder the faster the body moves (0.5 at 2.5 m/s and below, 1 at 5 m/s and above).
// With `autoGeneratePutBackObject` it leaves a put-back spot where it starts, shaped like
// its own collider, that accepts only this object.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "interaction/interactable.h"
#include "platform/audio/audio_clip.h"

namespace hb {

class AudioSource;

class VeskInteractablePickupScript : public VeskInteractableBaseScript {
public:
    enum class eRotationType : int { FREE = 0, HORIZONTAL = 1, VERTICAL = 2, NONE = 3 };

    std::string putBackString = "<DEFAULT PUT BACK STRING>";
    std::string postExaminationInteractionString;
    bool autoGeneratePutBackObject = false;
    float examinationOffsetUp = 0;
    float examinationOffsetForward = 0;
    glm::vec3 pickupRotationOffset{0};
    float tossStrength = 1.0f;
    float tossOffsetUp = 0.1f;
    float tossOffsetForward = 0.1f;
    eRotationType rotationLockType = eRotationType::FREE;
    bool enableSounds = true;
    std::vector<std::shared_ptr<AudioClip>> pickupSounds;
    std::vector<std::shared_ptr<AudioClip>> putBackSounds;
    std::vector<std::shared_ptr<AudioClip>> impactSounds;
    float impactSoundCountdown = 1.0f;
    static constexpr float minImpactSoundVolume = 0.5f;
    bool playImpactSounds = false;
    bool beingPutBack = false;
    bool pickedUp = false;
    bool canInteractWithWhileHolding = false;

    void awake() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    // A pick-up when not held, a release otherwise (a put-back when `putback`).
    virtual void doPickupPutdown(bool putback);
    bool isCurrentlyPickedUp() const { return pickedUp; }

    static void reflect(TypeBuilder<VeskInteractablePickupScript>& t);

protected:
    // The designer-set fields of every pick-up, in declaration order (also for kinds
    // derived from it).
    template <class C>
    static void reflectPickup(TypeBuilder<C>& t) {
        reflectBase(t);
        t.field("putBackString", static_cast<std::string C::*>(&VeskInteractablePickupScript::putBackString));
        t.field("postExaminationInteractionString",
                static_cast<std::string C::*>(&VeskInteractablePickupScript::postExaminationInteractionString));
        t.field("autoGeneratePutBackObject",
                static_cast<bool C::*>(&VeskInteractablePickupScript::autoGeneratePutBackObject));
        t.field("examinationOffsetUp", static_cast<float C::*>(&VeskInteractablePickupScript::examinationOffsetUp));
        t.field("examinationOffsetForward",
                static_cast<float C::*>(&VeskInteractablePickupScript::examinationOffsetForward));
        t.field("pickupRotationOffset",
                static_cast<glm::vec3 C::*>(&VeskInteractablePickupScript::pickupRotationOffset));
        t.field("tossStrength", static_cast<float C::*>(&VeskInteractablePickupScript::tossStrength));
        t.field("tossOffsetUp", static_cast<float C::*>(&VeskInteractablePickupScript::tossOffsetUp));
        t.field("tossOffsetForward", static_cast<float C::*>(&VeskInteractablePickupScript::tossOffsetForward));
        t.field("rotationLockType", static_cast<eRotationType C::*>(&VeskInteractablePickupScript::rotationLockType));
        t.field("enableSounds", static_cast<bool C::*>(&VeskInteractablePickupScript::enableSounds));
        t.field("pickupSounds",
                static_cast<std::vector<std::shared_ptr<AudioClip>> C::*>(&VeskInteractablePickupScript::pickupSounds));
        t.field("putBackSounds", static_cast<std::vector<std::shared_ptr<AudioClip>> C::*>(
                                     &VeskInteractablePickupScript::putBackSounds));
        t.field("impactSounds",
                static_cast<std::vector<std::shared_ptr<AudioClip>> C::*>(&VeskInteractablePickupScript::impactSounds));
        t.field("canInteractWithWhileHolding",
                static_cast<bool C::*>(&VeskInteractablePickupScript::canInteractWithWhileHolding));
    }
    const char* className() const override { return "VeskInteractablePickupScript"; }

private:
    void playFrom(const std::vector<std::shared_ptr<AudioClip>>& clips, float volume);
    void fillSounds(std::vector<std::shared_ptr<AudioClip>>& list, const char* resource);
    void generatePutBackObject();
    AudioSource* source_ = nullptr;
    std::minstd_rand random_{7};
};

// The volume of an impact at `speed` metres per second.
float impactVolume(float speed);

}  // namespace hb
