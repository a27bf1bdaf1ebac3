// Captions — short lines at the bottom of the screen for the sounds the story turns on.
//
// Each line names the clip it captions as scenes name clips ("sfx/baby_crying"). Code
// that plays a story cue (the sound manager for its cues, the story triggers for their
// own sources) hands the source to `showFor`; with the setting "Captions" at 1 and a
// line for the source's clip, the line shows in `CaptionText` and `CaptionBox` for
// `ShowSeconds` of real time (sounds play on real time, so slow motion and pauses do not
// stretch a caption), a newer line replacing an older one. Captions are off unless the
// player turned them on (an absent key reads 0). The toggle of the settings panel shows
// the saved value when the component starts and saves each change (`CaptionsController`).
// The captions live beside the sound manager, which keeps them across scene loads; the
// first one created is `instance`. A line may name the object of the source it is for
// (`source`): the first line whose clip matches, and whose source is empty or the
// playing source's object, is shown, so one clip can read differently from two places.
// A caption never covers a panel: while the settings panel is open,
// or the mission manager shows its story or a pause, complete or fail panel, the box is
// hidden (the caption's time runs on).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

struct CaptionLine {
    std::string clip;    // the clip's name, as scenes name clips
    std::string text;    // what the player reads, e.g. "[A baby cries somewhere]"
    std::string source;  // the name of the playing source's object, or empty for any
    static void reflect(TypeBuilder<CaptionLine>& t);
};

class Captions : public Component {
public:
    Handle<Toggle> CaptionsToggle;
    Handle<GameObject> CaptionBox;
    Handle<Text> CaptionText;
    float ShowSeconds = 3;
    std::vector<CaptionLine> Lines;

    static Handle<Captions> instance;

    void awake() override;
    void start() override;
    void update() override;

    // Shows the line for `clip` when captions are on; false when nothing shows.
    bool show(std::string_view clip, std::string_view source = {});
    bool showFor(const AudioSource& source);
    // The toggle's handler: saves its state; turning captions off hides a caption.
    void CaptionsController();
    // "Captions" reads 1.
    bool captionsOn() const;
    // The line showing now, or empty.
    const std::string& showing() const { return showing_; }

    static void reflect(TypeBuilder<Captions>& t);

private:
    void hide();
    bool panelUp() const;
    std::string showing_;
    float left_ = 0;  // real seconds the caption stays
};

// Shows the caption of `source`'s clip through the live captions, if there are any.
void captionSound(const AudioSource& source);

}  // namespace hb
