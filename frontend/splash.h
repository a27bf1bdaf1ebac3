// Splash and TextTyper — the first scene's typed loading text, and the same typing
// effect for any text element.
//
// Splash, at start: time scale 1; takes its object's audio source as the letter click;
// types " LOADING\nPLEASE WAIT" after 0.2 s, one character (a whole UTF-8 code point)
// every `letterPause` with a click from the start of the sound; and, side by side,
// loads the next scene in build order `SceneTime` after start, typed or not. Letters
// are appended to what the element holds at each step. TextTyper types its own
// `objective_text` into its object's text element at once, silently.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/text.h"

namespace hb {

class Splash : public Component {
public:
    std::string objective_text;
    float letterPause = 0.1f;
    Handle<AudioSource> sound;
    Handle<Text> textComp;
    std::string message;
    float SceneTime = 0;

    void start() override;
    static void reflect(TypeBuilder<Splash>& t);

private:
    Routine ChangeScene();
    Routine TypeText();
};

class TextTyper : public Component {
public:
    float letterPause = 0.1f;
    std::string message;
    Handle<Text> textComp;
    std::string objective_text;

    void start() override;
    static void reflect(TypeBuilder<TextTyper>& t);

private:
    Routine TypeText();
};

}  // namespace hb
