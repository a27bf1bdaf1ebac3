/*
 * Shows a timed text line for a sound that has a matching entry, provided the saved captions
 * setting is 1. captionSound passes an audio source to the live instance, show picks the line and
 * starts the countdown, and update runs it down and hides the box at the end. An empty showing_
 * means no line is current, so update returns at once.
 */
#include "gameplay/captions.h"

#include <cmath>

#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"

namespace hb {

Handle<Captions> Captions::instance;

void CaptionLine::reflect(TypeBuilder<CaptionLine>& t) {
    t.field("clip", &CaptionLine::clip).field("text", &CaptionLine::text).field("source", &CaptionLine::source);
}

void Captions::awake() {
    // A later copy goes with the duplicate sound manager that carries it.
    if (Captions* first = instance.get(); first && first != this) return;
    instance = this;
    hide();
}

void Captions::start() {
    // Set without notifying, so that displaying the saved value does not count as a change by the
    // player.
    if (Toggle* t = CaptionsToggle.get()) t->setIsOnWithoutNotify(captionsOn());
}

bool Captions::captionsOn() const { return world().service<Preferences>()->getInt(keys::Captions) == 1; }

void Captions::update() {
    if (showing_.empty()) return;
    // Unscaled time lets a line run out while the time scale is 0. The countdown also goes on
    // behind a panel: of 3 seconds, 2 spent under a panel leave 1 to be seen.
    left_ -= world().time().unscaledDeltaTime();
    if (left_ <= 0) {
        hide();
        return;
    }
    if (GameObject* box = CaptionBox.get()) {
        const bool shown = !panelUp();
        if (box->activeSelf() != shown) box->setActive(shown);
    }
}

// Without a game manager only the settings panel counts; with one, an open story or a paused or
// ended game hides the box too.
bool Captions::panelUp() const {
    if (const SoundsManager* sounds = SoundsManager::instance.get()) {
        if (const GameObject* s = sounds->Settings.get(); s && s->activeInHierarchy()) return true;
    }
    const gameManager* mgr = gameManager::instance.get();
    if (!mgr) return false;
    if (const GameObject* story = mgr->Story.get(); story && story->activeInHierarchy()) return true;
    return mgr->gameStatus == GameStatus::Pause || mgr->gameStatus == GameStatus::GameOver ||
           mgr->gameStatus == GameStatus::LevelComplete;
}

bool Captions::show(std::string_view clip, std::string_view source) {
    if (!captionsOn()) return false;
    for (const CaptionLine& line : Lines) {
        // A line with an empty source fits any source, and the first match wins, so a line for one
        // particular source must stand before the general line for the same clip.
        if (line.clip != clip || (!line.source.empty() && line.source != source)) continue;
        showing_ = line.text;
        left_ = ShowSeconds;
        if (Text* t = CaptionText.get()) t->text = line.text;
        if (GameObject* box = CaptionBox.get()) box->setActive(!panelUp());
        return true;
    }
    return false;
}

bool Captions::showFor(const AudioSource& source) {
    return source.clip && show(source.clip->name, source.gameObject().name());
}

void Captions::CaptionsController() {
    Toggle* t = CaptionsToggle.get();
    if (!t) {
        world().log().error("Captions: no captions toggle");
        return;
    }
    world().service<Preferences>()->setInt(keys::Captions, t->isOn ? 1 : 0);
    // update does not look at the setting, so without this the current line would stay until its
    // time ran out.
    if (!t->isOn) hide();
}

void Captions::hide() {
    showing_.clear();
    left_ = 0;
    if (Text* t = CaptionText.get()) t->text.clear();
    if (GameObject* box = CaptionBox.get()) box->setActive(false);
}

void Captions::reflect(TypeBuilder<Captions>& t) {
    t.field("CaptionsToggle", &Captions::CaptionsToggle)
        .field("CaptionBox", &Captions::CaptionBox)
        .field("CaptionText", &Captions::CaptionText)
        .field("ShowSeconds", &Captions::ShowSeconds)
        .field("Lines", &Captions::Lines)
        .op("CaptionsController", &Captions::CaptionsController);
    t.check([](const Captions& c, LoadContext& ctx) {
        ctx.setField("ShowSeconds");
        // NaN compares false with <= 0, so the isfinite test is what catches it.
        if (!std::isfinite(c.ShowSeconds) || c.ShowSeconds <= 0) ctx.error("must be a positive number of seconds");
        for (const CaptionLine& line : c.Lines) {
            ctx.setField("Lines");
            if (line.clip.empty()) ctx.error("a line names no clip");
        }
    });
}

void captionSound(const AudioSource& source) {
    if (Captions* c = Captions::instance.get()) c->showFor(source);
}

}  // namespace hb
