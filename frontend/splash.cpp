/*
 * Types text into an element piece by piece with coroutines. Splash starts two that run
 * independently, one typing with a click sound and one changing the scene, so neither waits for
 * the other; TextTyper has only the typing one.
 */
#include "frontend/splash.h"

#include "gameplay/utf8.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/elements.h"

namespace hb {

void Splash::start() {
    world().time().setTimeScale(1);
    sound = gameObject().getComponent<AudioSource>();
    // Replaces any text set in the scene, and must precede TypeText(), which copies it into
    // message.
    objective_text = " LOADING\nPLEASE WAIT";
    startRoutine(ChangeScene());
    startRoutine(TypeText());
}

Routine Splash::ChangeScene() {
    co_await seconds(SceneTime);
    world().scenes().loadScene(world().scenes().activeSceneIndex() + 1);
}

Routine Splash::TypeText() {
    co_await seconds(0.2f);
    message = objective_text;
    if (Text* t = textComp.get()) t->text.clear();
    // Letters fall due every letterPause of game time: a long frame (the first ones, on a
    // slow machine) types every letter due at once, so the text is whole by 0.2 + 19
    // pauses whatever the frame rate, before the scene changes.
    const double begun = world().time().time();
    std::size_t typed = 0;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t n = utf8CharLength(message, at);
        if (Text* t = textComp.get()) t->text.append(message, at, n);
        at += n;
        ++typed;
        // With a pause of 0.1, resuming 0.35 s after the start with one letter typed makes letters
        // 2 and 3 due (0.2, 0.3) but not letter 4 (0.4), which clicks and waits. A pause of 0 is
        // never due, so each letter still gets its own wait.
        const bool due = letterPause > 0 && world().time().time() - begun >= double(letterPause) * double(typed);
        if (due && at < message.size()) continue;  // one click for the letters of one frame
        if (AudioSource* s = sound.get()) {
            s->stop();
            s->play();
        }
        co_await seconds(letterPause);
    }
}

void Splash::reflect(TypeBuilder<Splash>& t) {
    t.field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime);
}

void TextTyper::start() { startRoutine(TypeText()); }

Routine TextTyper::TypeText() {
    textComp = gameObject().getComponent<Text>();
    message = objective_text;
    if (Text* t = textComp.get())
        t->text.clear();
    else
        world().log().error("TextTyper on \"" + gameObject().path() + "\": no text element to type into");
    // Unlike Splash, there is no catching up: each character takes one full wait, so slow frames
    // lengthen the typing.
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t n = utf8CharLength(message, at);
        // The handle is resolved again after each wait, since the element may have gone in the
        // meantime.
        if (Text* t = textComp.get()) t->text.append(message, at, n);
        at += n;
        co_await seconds(letterPause);
    }
}

void TextTyper::reflect(TypeBuilder<TextTyper>& t) {
    t.field("letterPause", &TextTyper::letterPause)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .field("objective_text", &TextTyper::objective_text);
}

}  // namespace hb
