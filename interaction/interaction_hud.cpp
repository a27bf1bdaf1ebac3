// The presentation half of the interaction manager: reticle, label, control hints,
// zoom, mouse-look sensitivity, the journal viewer and the audio-diary title.
#include <algorithm>

#include "gameplay/game_logic.h"
#include "interaction/interaction_manager.h"
#include "interaction/journal.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace hb {

namespace {

const std::string kEmpty;

// Finds the component on the element or below it, and gives null for an empty handle, so findHud
// can look up each piece even when the template lacks some.
template <class T>
T* firstOn(const Handle<RectTransform>& element) {
    RectTransform* r = element.get();
    return r ? r->gameObject().getComponentInChildren<T>(true) : nullptr;
}

float clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

// The on-screen grab button is a touch control: a desktop without a touch screen
// interacts with the mouse and E, so it never shows there.
void setGrabButton(bool active, const Input& input) {
    if (GameLogic* l = GameLogic::Instance.get())
        if (GameObject* b = l->GrabBtn1.get()) b->setActive(active && input.touchScreen());
}

}  // namespace

// ---------------------------------------------------------------- start-up

void VeskInteractionManagerScript::findHud() {
    // Ties a child object's name to the handle it fills. The names must match the template's
    // exactly; renaming an object there leaves its handle empty.
    struct Slot {
        const char* name;
        Handle<RectTransform>* field;
    };
    const Slot slots[] = {{"Reticle", &reticle},
                          {"InteractionTextLabel", &interactionLabel},
                          {"CloseButton", &journalCloseButton},
                          {"PreviousButton", &journalPreviousButton},
                          {"NextButton", &journalNextButton},
                          {"JournalBackground", &journalBackground},
                          {"JournalPage", &journalPage},
                          {"AudioDiaryTitleLabel", &audioDiaryLabel},
                          {"MouseLMBHelperIcon", &mouseLMBHelperIcon},
                          {"MouseLMBHelperText", &mouseLMBHelperText},
                          {"MouseRMBHelperIcon", &mouseRMBHelperIcon},
                          {"MouseRMBHelperText", &mouseRMBHelperText}};
    // There is no break on a match, so if two children share a name the later one found is kept.
    for (RectTransform* r : gameObject().getComponentsInChildren<RectTransform>())
        for (const Slot& s : slots)
            if (r->gameObject().name() == s.name) *s.field = r;
    // A missing piece is reported but does not stop the start-up; the code that uses the handles
    // tests them, and that part of the display just does not appear.
    if (!reticle || !interactionLabel || !audioDiaryLabel || !journalCloseButton || !journalPreviousButton ||
        !journalNextButton || !journalBackground || !journalPage)
        world().log().error(
            "VeskInteractionManagerScript:: UI and/or Journal Components are missing. Was the interaction manager's "
            "template changed?");
    // The component handles are taken from the elements found above, so this has to follow the
    // scan. The later methods use these and do not search again.
    reticleImageHandle_ = firstOn<Image>(reticle);
    labelText_ = firstOn<Text>(interactionLabel);
    diaryText_ = firstOn<Text>(audioDiaryLabel);
    const Handle<RectTransform>* journal[] = {&journalCloseButton, &journalPreviousButton, &journalNextButton,
                                              &journalBackground, &journalPage};
    // The order of the array fixes the indexes of journalImages_: the page is 4, which openJournal
    // and both page-turning methods rely on. A new element must not shift it.
    for (int i = 0; i < 5; ++i) journalImages_[i] = firstOn<Image>(*journal[i]);
    lmbIcon_ = firstOn<Image>(mouseLMBHelperIcon);
    rmbIcon_ = firstOn<Image>(mouseRMBHelperIcon);
    lmbText_ = firstOn<Text>(mouseLMBHelperText);
    rmbText_ = firstOn<Text>(mouseRMBHelperText);
    // Switched off once here. The reticle methods below skip their work when the flag is off, so
    // nothing there turns the picture on again.
    if (!reticleEnabled)
        if (Image* i = reticleImageHandle_.get()) i->setEnabled(false);
    if (!interactionTextEnabled)
        if (Text* t = labelText_.get()) t->setEnabled(false);
    if (!mouseLMBHelperIcon || !mouseLMBHelperText || !mouseRMBHelperIcon || !mouseRMBHelperText)
        world().log().error(
            "VeskInteractionManagerScript:: UI Components for Mouse Control hints are missing. Was the interaction "
            "manager's template changed?");
}

// Must run after findHud, because it reads the title's colour and hides the journal through the
// handles found there. It also records the sensitivity and field of view that the zoom later
// returns to, so it must run before either is changed.
void VeskInteractionManagerScript::initialiseHud() {
    rememberStartingMouseSensitivity();
    interactionLabelLargestScale = glm::vec3(1);
    interactionLabelSmallestScale = glm::vec3(0);
    audioDiaryLabelLargestScale = glm::vec3(1.1f);
    audioDiaryLabelSmallestScale = glm::vec3(0.9f);
    if (Text* t = diaryText_.get()) defaultDiaryColor = t->color;
    // The same colour with zero alpha, so that the fade changes the title's opacity and not its
    // hue.
    diaryFadeColor = glm::vec4(glm::vec3(defaultDiaryColor), 0);
    if (Camera* c = Camera::main(world())) unZoomedFOV = c->fieldOfView;
    // Closing without sound puts the journal in its resting state: pictures and buttons off,
    // cursor hidden, look and movement enabled.
    closeJournal(false);
    currentAudioDiary = nullptr;
    fadingDiaryText = true;
    playingAudioDiary = false;
    setMouseHints(kEmpty, kEmpty);
}

// ---------------------------------------------------------------- reticle and hints

void VeskInteractionManagerScript::activateReticle(const std::string& interactionString) {
    // The sprite and text change at once, but the label only gets a target scale here; viewStep
    // grows it towards that over the following steps.
    if (reticleEnabled)
        if (Image* i = reticleImageHandle_.get()) i->sprite = activeReticle;
    if (interactionTextEnabled) {
        if (Text* t = labelText_.get()) t->text = interactionString;
        interactionLabelTargetScale = interactionLabelLargestScale;
    }
    setGrabButton(true, *world().service<Input>());
}

void VeskInteractionManagerScript::deactivateReticle() {
    if (reticleEnabled)
        if (Image* i = reticleImageHandle_.get()) i->sprite = inactiveReticle;
    if (interactionTextEnabled) {
        if (Text* t = labelText_.get()) t->text.clear();
        // The text is already cleared, so what shrinks is an empty label; it matters for the next
        // text, which grows from the small scale.
        interactionLabelTargetScale = interactionLabelSmallestScale;
    }
    setGrabButton(false, *world().service<Input>());
}

// Disables the picture instead of swapping its sprite, so a change of sprite during an examination
// stays unseen until showReticleAndInteractionLabel enables it again.
void VeskInteractionManagerScript::hideReticleAndInteractionLabel() {
    if (reticleEnabled)
        if (Image* i = reticleImageHandle_.get()) i->setEnabled(false);
    if (interactionTextEnabled)
        if (Text* t = labelText_.get()) t->text.clear();
}

void VeskInteractionManagerScript::showReticleAndInteractionLabel() {
    if (reticleEnabled)
        if (Image* i = reticleImageHandle_.get()) i->setEnabled(true);
    // The label comes back blank; the next activateReticle supplies its text, so no old prompt
    // reappears after an examination.
    if (interactionTextEnabled)
        if (Text* t = labelText_.get()) t->text.clear();
}

void VeskInteractionManagerScript::setMouseHints(const std::string& LMBHintText, const std::string& RMBHintText) {
    // An empty hint switches off both the icon and the text of its side, which is how callers hide
    // the hints. Icon and text are tested separately, so one can be missing without affecting the
    // other.
    auto side = [](Image* icon, Text* text, const std::string& hint) {
        const bool on = !hint.empty();
        if (icon) icon->setEnabled(on);
        if (text) {
            text->text = hint;
            text->setEnabled(on);
        }
    };
    side(lmbIcon_.get(), lmbText_.get(), LMBHintText);
    side(rmbIcon_.get(), rmbText_.get(), RMBHintText);
}

void VeskInteractionManagerScript::setCursorVisibility(bool visible) {
    world().service<Input>()->setCursorVisible(visible);
}

// ---------------------------------------------------------------- mouse look and movement

FirstPersonController* VeskInteractionManagerScript::controller() const {
    // Looked up at each call, so a changed or vanished player is noticed. Callers must accept
    // null.
    GameObject* p = thePlayer.get();
    return p ? p->getComponent<FirstPersonController>() : nullptr;
}

// Sets the baseline for both kinds of restore. Called while zoomed, it would record the zoomed
// values as normal. Without a controller the earlier baseline stays.
void VeskInteractionManagerScript::rememberStartingMouseSensitivity() {
    if (FirstPersonController* c = controller())
        startingMouseSensitivity = {c->mouseLook.XSensitivity, c->mouseLook.YSensitivity};
}

void VeskInteractionManagerScript::setMouseSensitivity(glm::vec2 sensitivity) {
    if (FirstPersonController* c = controller()) {
        c->mouseLook.XSensitivity = sensitivity.x;
        c->mouseLook.YSensitivity = sensitivity.y;
    }
    // Cancels an easing in progress; otherwise viewStep would go on pulling the sensitivity away
    // from the value just set.
    smoothMouseChange = false;
}

void VeskInteractionManagerScript::restorePreviousMouseSensitivity(bool smoothTransition) {
    // The smooth form only sets a goal and leaves the change to viewStep. The immediate form
    // writes the values now and ends any easing.
    if (smoothTransition) {
        targetMouseSensitivity = startingMouseSensitivity;
        smoothMouseChange = true;
        return;
    }
    if (FirstPersonController* c = controller()) {
        c->mouseLook.XSensitivity = startingMouseSensitivity.x;
        c->mouseLook.YSensitivity = startingMouseSensitivity.y;
    }
    smoothMouseChange = false;
}

void VeskInteractionManagerScript::disableMouseLook() {
    if (FirstPersonController* c = controller()) c->mouseLookEnabled = false;
    // The manager's own flag changes even when there is no player controller to switch.
    mouseLookEnabled = false;
}

void VeskInteractionManagerScript::enableMouseLook() {
    if (FirstPersonController* c = controller()) c->mouseLookEnabled = true;
    mouseLookEnabled = true;
}

void VeskInteractionManagerScript::disableMovement() {
    if (FirstPersonController* c = controller()) c->movementEnabled = false;
}

void VeskInteractionManagerScript::enableMovement() {
    if (FirstPersonController* c = controller()) c->movementEnabled = true;
}

// ---------------------------------------------------------------- journal

AudioSource* VeskInteractionManagerScript::sourceOn(const Handle<GameObject>& object) const {
    GameObject* o = object.get();
    return o ? o->getComponent<AudioSource>() : nullptr;
}

namespace {
void playClip(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    // A missing source or clip means silence, not an error, so journal sounds are optional.
    if (!source || !clip) return;
    source->clip = clip;
    source->play();
}

// A journal element shown or hidden: its picture, and its button with it, so that the
// closed journal's buttons (unseen) take no tap or click meant for the view.
void showJournalElement(Image& image, bool on) {
    image.setEnabled(on);
    if (Button* b = image.gameObject().getComponent<Button>()) b->setEnabled(on);
}
}  // namespace

// Reads currentJournal, so the caller must set it first, as interactPress does. Movement and look
// stop while the cursor is in use; closeJournal undoes all three.
void VeskInteractionManagerScript::openJournal() {
    disableMovement();
    disableMouseLook();
    setCursorVisibility(true);
    playClip(sourceOn(journalSFXPlayer), journalOpen);
    for (auto& image : journalImages_)
        if (Image* i = image.get()) showJournalElement(*i, true);
    GameObject* journal = currentJournal.get();
    auto* pages = journal ? journal->getComponent<VeskInteractableJournalScript>() : nullptr;
    // A journal that is gone or lacks its script counts as one without pages: the viewer still
    // opens, and the error below is logged.
    currentJournalPages = pages ? pages->journalPages : std::vector<std::shared_ptr<Sprite>>{};
    if (!currentJournalPages.empty()) {
        // Keeps a leftover index inside this journal's list: index 5 with three pages becomes 2.
        currentJournalPageIndex = std::clamp(currentJournalPageIndex, 0, int(currentJournalPages.size()) - 1);
        if (Image* page = journalImages_[4].get())
            page->sprite = currentJournalPages[std::size_t(currentJournalPageIndex)];
    } else {
        world().log().error("Journal '" + (journal ? journal->name() : std::string("?")) +
                            "' opened, but was assigned no pages. Assign page pictures to its journalPages.");
    }
}

void VeskInteractionManagerScript::nextJournalPage() {
    if (currentJournalPages.empty()) return;
    const int last = int(currentJournalPages.size()) - 1;
    // At the last page the index stays and no sound plays. With three pages, index 1 moves to 2
    // with the page-turn sound, and a further call leaves it at 2.
    if (currentJournalPageIndex + 1 > last)
        currentJournalPageIndex = last;
    else {
        ++currentJournalPageIndex;
        playClip(sourceOn(journalSFXPlayer), journalPageTurn);
    }
    if (Image* page = journalImages_[4].get()) page->sprite = currentJournalPages[std::size_t(currentJournalPageIndex)];
}

void VeskInteractionManagerScript::previousJournalPage() {
    if (currentJournalPages.empty()) return;
    // Mirrors nextJournalPage: at index 0 the first page stays and no sound plays.
    if (currentJournalPageIndex - 1 < 0)
        currentJournalPageIndex = 0;
    else {
        --currentJournalPageIndex;
        playClip(sourceOn(journalSFXPlayer), journalPageTurn);
    }
    if (Image* page = journalImages_[4].get()) page->sprite = currentJournalPages[std::size_t(currentJournalPageIndex)];
}

// Also serves start-up, when no journal is open, so each part has to work with an empty
// currentJournal.
void VeskInteractionManagerScript::closeJournal(bool playSound) {
    if (playSound) playClip(sourceOn(journalSFXPlayer), journalClose);
    for (auto& image : journalImages_)
        if (Image* i = image.get()) showJournalElement(*i, false);
    // Told before the handle is cleared below, since afterwards the journal could no longer be
    // reached.
    if (GameObject* journal = currentJournal.get())
        if (auto* j = journal->getComponent<VeskInteractableJournalScript>()) j->deactivateJournal();
    currentJournal = nullptr;
    currentJournalPages.clear();
    // Each journal therefore opens at its first page, not where the previous one was left.
    currentJournalPageIndex = 0;
    setCursorVisibility(false);
    enableMouseLook();
    enableMovement();
}

// ---------------------------------------------------------------- audio diaries

void VeskInteractionManagerScript::playNewAudioDiary(GameObject* diary) {
    Text* title = diaryText_.get();
    if (playingAudioDiary) {
        // The outgoing diary is stopped while currentAudioDiary still names it; the assignment
        // below replaces the handle.
        if (GameObject* current = currentAudioDiary.get())
            if (auto* d = current->getComponent<VeskInteractableAudioDiaryScript>()) d->stopAudioDiary();
        if (title) {
            title->text.clear();
            title->color = defaultDiaryColor;
        }
    }
    currentAudioDiary = diary;
    auto* d = diary ? diary->getComponent<VeskInteractableAudioDiaryScript>() : nullptr;
    if (title) {
        title->color = defaultDiaryColor;
        title->text = "Playing '" + (d ? d->audioDiaryTitle : std::string()) + "' - Press 'X' to Skip";
    }
    playingAudioDiary = true;
    // Both fades are cancelled, since one left over from a skipped diary would lower the new
    // recording's volume and wipe its title.
    fadingDiaryAudio = false;
    fadingDiaryText = false;
    audioDiaryLabelTargetScale = audioDiaryLabelLargestScale;
    if (AudioSource* player = sourceOn(audioDiaryPlayer)) {
        player->clip = d ? d->audioDiaryClip : nullptr;
        // An earlier fade may have brought this source down to silence, so the volume is set back
        // to full.
        player->volume = 1;
        player->play();
    }
}

// Does not stop the player. It starts the title's fade and clears the playing flag, so viewStep no
// longer watches for the end of the recording.
void VeskInteractionManagerScript::hideAudioDiaryTitle() {
    currentAudioDiary = nullptr;
    fadingDiaryText = true;
    playingAudioDiary = false;
}

// ---------------------------------------------------------------- view step

void VeskInteractionManagerScript::viewStep(Camera* camera) {
    // The easing factors below apply per call, not per second, so their speed follows how often
    // this step runs; the audio fade alone counts time.
    Input& in = *world().service<Input>();
    if ((in.getKeyDown(key::X) || in.getButtonDown("Gamepad Close")) && currentAudioDiary) {
        if (auto* d = currentAudioDiary->getComponent<VeskInteractableAudioDiaryScript>()) d->stopAudioDiary();
        // Skipping only starts the two fades; the title and the volume go down over later steps.
        fadingDiaryText = true;
        fadingDiaryAudio = true;
    }
    // The same buttons examine a held object, so they zoom only with empty hands and no journal.
    // Otherwise cameraZoomedIn keeps its last value, which is why picking up or opening a journal
    // clears it.
    if (!currentHeldObject && !currentJournal) {
        if (in.getMouseButtonDown(1) || in.getButtonDown("Gamepad Examine"))
            setMouseSensitivity(zoomedMouseSensitivity);
        if (in.getMouseButtonUp(1) || in.getButtonUp("Gamepad Examine")) restorePreviousMouseSensitivity(false);
        // The zoom follows the held state of the button, while the sensitivity above changes only
        // at the press and the release.
        cameraZoomedIn = in.getMouseButton(1) || in.getButton("Gamepad Examine");
    }
    if (camera) {
        const float target = cameraZoomedIn ? zoomedFOV : unZoomedFOV;
        // Closes a fixed share of the gap each step: from 60 towards 30 at a rate of 0.1 gives 57,
        // then 54.3. Limiting the rate to 1 keeps it from overshooting.
        camera->fieldOfView += (target - camera->fieldOfView) * clamp01(cameraZoomChangeRate);
    }
    if (RectTransform* label = interactionLabel.get()) {
        Transform& t = label->transform();
        // A quarter of the gap per step: growing from 0 towards 1 gives 0.25, then about 0.44.
        t.setLocalScale(glm::mix(t.localScale(), interactionLabelTargetScale, 0.25f));
    }
    Text* title = diaryText_.get();
    if (playingAudioDiary)
        if (RectTransform* label = audioDiaryLabel.get()) {
            Transform& t = label->transform();
            // The title pulses between its two scales while a diary plays. The distance covers
            // three axes, so with equal scales it falls below 0.1 once each axis is within about
            // 0.058: the pulse turns near 1.04 and 0.96, before reaching 1.1 or 0.9.
            t.setLocalScale(glm::mix(t.localScale(), audioDiaryLabelTargetScale, 0.02f));
            if (audioDiaryLabelTargetScale == audioDiaryLabelLargestScale &&
                glm::distance(t.localScale(), audioDiaryLabelLargestScale) < 0.1f)
                audioDiaryLabelTargetScale = audioDiaryLabelSmallestScale;
            else if (audioDiaryLabelTargetScale == audioDiaryLabelSmallestScale &&
                     glm::distance(t.localScale(), audioDiaryLabelSmallestScale) < 0.1f)
                audioDiaryLabelTargetScale = audioDiaryLabelLargestScale;
        }
    if (fadingDiaryText && title) {
        title->color = glm::mix(title->color, diaryFadeColor, 0.1f);
        // The mix approaches zero without reaching it, so a threshold ends the fade: from full
        // opacity the alpha falls to 0.9, 0.81 and so on, passing 0.1 at the 22nd step. The colour
        // is then restored for the next title.
        if (title->color.a <= 0.1f) {
            title->text.clear();
            title->color = defaultDiaryColor;
            fadingDiaryText = false;
        }
    }
    AudioSource* player = sourceOn(audioDiaryPlayer);
    // Detects the end of a recording, whether it ran out or was faded to a stop. A missing player
    // counts as ended, so the title does not stay up.
    if (playingAudioDiary && (!player || !player->isPlaying())) {
        if (GameObject* current = currentAudioDiary.get())
            if (auto* d = current->getComponent<VeskInteractableAudioDiaryScript>()) d->stopAudioDiary();
        currentAudioDiary = nullptr;
        fadingDiaryText = true;
        playingAudioDiary = false;
    }
    if (fadingDiaryAudio) {
        // The volume drops once per tenth of a second gathered. With an amount of 0.1, full volume
        // takes about ten cuts, or one second.
        fadeCounter += world().time().deltaTime();
        if (fadeCounter >= 0.1f) {
            if (player) {
                player->volume -= fadeAmountPerTenthSecond;
                if (player->volume <= 0) {
                    player->stop();
                    fadingDiaryAudio = false;
                }
            } else {
                fadingDiaryAudio = false;
            }
            // The counter restarts from zero and drops the excess, so one long step of 0.25 s
            // makes a single cut.
            fadeCounter = 0;
        }
    }
    // The flag stays set after the goal is nearly reached; setMouseSensitivity or an immediate
    // restore clears it.
    if (smoothMouseChange)
        if (FirstPersonController* c = controller()) {
            c->mouseLook.XSensitivity += (targetMouseSensitivity.x - c->mouseLook.XSensitivity) * smoothMouseChangeRate;
            c->mouseLook.YSensitivity += (targetMouseSensitivity.y - c->mouseLook.YSensitivity) * smoothMouseChangeRate;
        }
}

}  // namespace hb
