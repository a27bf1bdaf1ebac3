// VeskInteractionManagerScript — the one component through which the player acts on the
// world of the gameplay scene, and the HUD that goes with it.
//
// Every frame, in this order:
//   look step      the ray through the centre of the main camera's view, against
//                  `interactionLayerMask`, offers the nearest interactable strictly within
//                  its own `interactionDistance` (and enabled): reticle, label, highlight,
//                  control hints, slower mouse look;
//   held step      a held object is carried at its anchor (the baby and the frock at their
//                  own) or shown at the examine anchor and turned by the look axes; the
//                  put-back ray (`putbackLayerMask`) looks for the one spot that accepts it;
//   interact       (E, mouse button 0, "Gamepad Interact") picks up, uses, activates,
//                  collects or opens the target, or puts back, uses on the target or throws
//                  the held object; the tags of the two objects report finished tasks to
//                  the level task logic and switch the baby's ragdoll;
//   examine        (left shift, mouse button 1, "Gamepad Examine") press and release;
//   view step      diary skip (X, "Gamepad Close"), camera zoom, label and diary-title
//                  animation, diary fading, eased mouse sensitivity.
// Each step is a file of its own: interaction_look.cpp, interaction_carry.cpp (held),
// interaction_interact.cpp, interaction_examine.cpp and interaction_hud.cpp (view and
// the HUD operations); interaction_manager.cpp holds start-up and the order of the steps.
// A carried object is kept on the near side of walls: it never reaches through one, so
// a put-back or throw cannot leave it behind a wall or under the floor; a thrown object
// that comes to rest out of the player's reach is brought back (WithinReach). Task
// reports are made only for the task the level task logic awaits. The HUD elements
// are found by name under this component's object at start; missing ones, a missing
// player or anchor are logged and the game goes on without them.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "interaction/inventory.h"
#include "interaction/pickup.h"
#include "interaction/within_reach.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/image/sprite.h"

namespace hb {

class AudioSource;
class Camera;
class FirstPersonController;
class Image;
class RectTransform;
class Text;
class Transform;

class VeskInteractionManagerScript : public Component {
public:
    // Presentation (HUD and view controls)
    bool reticleEnabled = true;
    bool interactionTextEnabled = true;
    std::shared_ptr<Sprite> inactiveReticle;
    std::shared_ptr<Sprite> activeReticle;
    Handle<RectTransform> interactionLabel;
    glm::vec3 interactionLabelTargetScale{0};
    glm::vec3 interactionLabelLargestScale{1};
    glm::vec3 interactionLabelSmallestScale{0};
    Handle<RectTransform> reticle;
    Handle<RectTransform> journalCloseButton;
    Handle<RectTransform> journalPreviousButton;
    Handle<RectTransform> journalNextButton;
    Handle<RectTransform> journalBackground;
    Handle<RectTransform> journalPage;
    std::vector<std::shared_ptr<Sprite>> currentJournalPages;
    int currentJournalPageIndex = 0;
    Handle<RectTransform> audioDiaryLabel;
    glm::vec3 audioDiaryLabelTargetScale{0};
    glm::vec3 audioDiaryLabelLargestScale{1.1f};
    glm::vec3 audioDiaryLabelSmallestScale{0.9f};
    bool playingAudioDiary = false;
    Handle<GameObject> currentAudioDiary;
    bool fadingDiaryText = false;
    glm::vec4 defaultDiaryColor{1};
    glm::vec4 diaryFadeColor{1, 1, 1, 0};
    Handle<GameObject> audioDiaryPlayer;
    Handle<GameObject> journalSFXPlayer;
    float zoomedFOV = 24;
    float unZoomedFOV = 60;
    bool cameraZoomedIn = false;
    static constexpr float cameraZoomChangeRate = 0.1f;
    glm::vec2 zoomedMouseSensitivity{1.5f, 1.5f};
    bool slowMouseOnInteractableObjectHighlight = true;
    glm::vec2 highlightedMouseSensitivity{1.5f, 1.5f};
    glm::vec2 startingMouseSensitivity{0};
    glm::vec2 targetMouseSensitivity{0};
    bool smoothMouseChange = false;
    static constexpr float smoothMouseChangeRate = 0.5f;
    Handle<GameObject> thePlayer;
    bool mouseLookEnabled = true;
    std::shared_ptr<AudioClip> journalOpen;
    std::shared_ptr<AudioClip> journalClose;
    std::shared_ptr<AudioClip> journalPageTurn;
    Handle<GameObject> currentJournal;
    bool showMouseControlHints = true;
    std::string mouseHintPickUpText = "Pick Up";
    std::string mouseHintPutBackText = "Put Back";
    std::string mouseHintExamineText = "Examine";
    std::string mouseHintDropText = "Drop";
    std::string mouseHintZoomText = "Zoom In";
    std::string mouseHintActivateText = "Activate";
    std::string mouseHintJournalText = "Read";
    Handle<RectTransform> mouseLMBHelperIcon;
    Handle<RectTransform> mouseLMBHelperText;
    Handle<RectTransform> mouseRMBHelperIcon;
    Handle<RectTransform> mouseRMBHelperText;
    float fadeAmountPerTenthSecond = 0.1f;
    bool fadingDiaryAudio = false;
    float fadeCounter = 0;

    // Interaction
    float examinationDeadzone = 0.1f;
    float examineRotationSpeed = 5.8f;
    int putbackLayerMask = 0;
    int interactionLayerMask = 0;
    Handle<VeskInventoryManagerScript> InventoryIntractionManager;
    static constexpr float interactionRange = std::numeric_limits<float>::infinity();
    Handle<GameObject> currentInteractableObject;
    Handle<GameObject> currentHeldObject;
    Handle<GameObject> currentHeldObjectForCheck;
    Handle<GameObject> currentPutbackObject;
    Handle<GameObject> checkTagObject;
    Handle<GameObject> interactionObjectPickupLocation;
    Handle<GameObject> interactionBabyPickupLocation;
    Handle<GameObject> FrokPickUpLocation;
    Handle<GameObject> interactionObjectExamineLocation;
    Handle<GameObject> interactionObjectTossLocation;
    bool examiningObject = false;
    glm::quat lastObjectHeldRotation{1, 0, 0, 0};
    static constexpr float tossImpulseFactor = 2.5f;
    bool onlyOnce = false;

    void awake() override;
    void start() override;
    void update() override;

    void playbabyCryingSound(float time);

    // HUD and view controls
    void activateReticle(const std::string& interactionString);
    void deactivateReticle();
    void hideReticleAndInteractionLabel();
    void showReticleAndInteractionLabel();
    void setMouseHints(const std::string& LMBHintText, const std::string& RMBHintText);
    void setCursorVisibility(bool visible);
    void rememberStartingMouseSensitivity();
    void setMouseSensitivity(glm::vec2 sensitivity);
    void restorePreviousMouseSensitivity(bool smoothTransition);
    void disableMouseLook();
    void enableMouseLook();
    bool isMouseLookEnabled() const { return mouseLookEnabled; }
    void disableMovement();
    void enableMovement();
    void openJournal();
    void nextJournalPage();
    void previousJournalPage();
    void closeJournal(bool playSound);
    void playNewAudioDiary(GameObject* diary);
    void hideAudioDiaryTitle();

    static void reflect(TypeBuilder<VeskInteractionManagerScript>& t);

private:
    void findHud();
    void initialiseHud();
    void lookStep(Camera* camera);
    void releaseTail();
    void heldStep(Camera* camera);
    void interactPress(Camera* camera);
    void examinePressRelease(Camera* camera);
    void viewStep(Camera* camera);
    void pickUp(GameObject& c, VeskInteractableBaseScript& base);
    void putBack(GameObject& o, GameObject& q);
    void useOn(GameObject& o, GameObject& c, VeskInteractableBaseScript& base);
    void toss(GameObject& o, Camera* camera);
    void collect(VeskInteractableBaseScript& base);
    void removeTargetHighlight();
    // `target` pulled back towards the camera so that the held object stays on its side
    // of whatever solid lies between.
    glm::vec3 clearOfWalls(const glm::vec3& target, Camera* camera) const;
    GameObject* anchorFor(const GameObject& held) const;
    FirstPersonController* controller() const;
    AudioSource* sourceOn(const Handle<GameObject>& object) const;
    Routine cryAfter(float time);
    // The examine distance fitted to the object's drawn bounds at the examine press.
    void fitExamination(GameObject& o, GameObject* anchor, Camera* camera);
    glm::vec3 examinedAt(const GameObject& o, const Transform& anchor) const;

    Handle<Text> labelText_;
    Handle<Image> reticleImageHandle_;
    Handle<Text> diaryText_;
    Handle<Image> journalImages_[5];
    Handle<Image> lmbIcon_, rmbIcon_;
    Handle<Text> lmbText_, rmbText_;
    int pickupLayer_ = 0, examineLayer_ = 0, obstacleMask_ = 0;
    WithinReach withinReach_;
    float examineFarther_ = 0;    // beyond the examine anchor, metres
    glm::vec3 examineCentre_{0};  // the drawn middle, in the examined object's frame
    glm::vec3 pickedUpFrom_{0};
};

}  // namespace hb
