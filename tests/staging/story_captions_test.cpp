// The story triggers' own voice lines are captioned like the sound manager's cues: the
// baby's giggle of a "can you see me" trigger shows its line when captions are on.
#include <gtest/gtest.h>

#include "gameplay/captions.h"
#include "gameplay/saved_keys.h"
#include "platform/physics/collider.h"
#include "staging/story_triggers.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

// Plays the same scene twice, first with the captions key at 0 and then at 1, and compares what is
// shown. The trigger is fired by handing the Player's collider straight to onTriggerEnter, so
// nobody has to walk into it. The giggle must sound in both passes; the caption is read from the
// Captions instance and from the Text it writes to. Lines and the Giggle's AudioSource name the
// same clip.
const char* kScene = R"({"objects": [
  {"id": "captions", "name": "Captions", "components": [{"type": "Captions", "fields": {
     "CaptionText": "@line", "Lines": [{"clip": "sfx/baby_laugh", "text": "[The baby giggles]"}]}}],
   "children": [{"id": "line", "name": "Line", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "Giggle", "components": [{"type": "AudioSource", "fields": {"clip": "sfx/baby_laugh", "playOnAwake": false}},
                                    {"type": "canYouseeMeSound"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "BoxCollider"}]}
]})";

class StoryCaptionsTest : public GameplayFixture {};

TEST_F(StoryCaptionsTest, TheGiggleOfAVoiceTriggerIsCaptionedOnlyWithCaptionsOn) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        // Each pass has its own engine, so no caption or saved key carries over.
        Engine e{quietOptions()};
        ASSERT_TRUE(e.loadContent().empty());
        // Saved before the scene is built, so that components find the setting when they start.
        e.prefs().setInt(keys::Captions, on);
        buildScene(e, kScene);
        e.runFrames(1);
        auto& trigger = *e.world().findByPath("Giggle")->getComponent<canYouseeMeSound>();
        trigger.onTriggerEnter(*e.world().findByPath("Player")->getComponent<BoxCollider>());
        EXPECT_TRUE(e.world().findByPath("Giggle")->getComponent<AudioSource>()->isPlaying());
        EXPECT_EQ(Captions::instance->showing(), on ? "[The baby giggles]" : "");
        EXPECT_EQ(e.world().findByPath("Captions/Line")->getComponent<Text>()->text, on ? "[The baby giggles]" : "");
    }
}

}  // namespace
}  // namespace hb::test
