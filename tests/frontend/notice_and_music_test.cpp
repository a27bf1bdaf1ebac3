// The one-time notice and the music player that outlives scene loads.
#include "frontend/dont_destroy.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// Checks two things that must happen once: a notice that shows a single time per installation, and
// a music player of which one copy survives scene loads. The notice depends on both a saved key
// and the static flag Experience::IsOnce, so tests set that flag by hand to imitate a new or a
// used run.
class NoticeAndMusicTest : public FrontendFixture {};

// The panel starts inactive, so finding it active proves that Experience opened it.
const char* notice = R"({"objects": [{"id": "p", "name": "Panel", "active": false},
    {"name": "E", "components": [{"type": "Experience", "fields": {"panel": "@p"}}]}]})";

TEST_F(NoticeAndMusicTest, NoticeShowsOncePerInstallationWhateverTheAnswer) {
    buildScene(engine, notice);
    engine.runFrames(1);
    EXPECT_TRUE(object("Panel").activeSelf());
    EXPECT_EQ(key(keys::Consent), 1);  // written as it shows
    engine.world().findObjectOfType<Experience>()->LearnHow();
    EXPECT_TRUE(object("Panel").activeSelf());  // the page opens, the notice stays
    EXPECT_EQ(engine.device().openedUrls().size(), 1u);
    engine.world().findObjectOfType<Experience>()->Not_Agree();
    EXPECT_FALSE(object("Panel").activeSelf());

    // With the flag cleared, only the saved Consent key can keep the notice closed.
    Experience::IsOnce = false;  // a new run of the same installation
    engine.world().findObjectOfType<Experience>()->experience();
    EXPECT_FALSE(object("Panel").activeSelf());
}

TEST_F(NoticeAndMusicTest, NoticeShowsAtMostOncePerRun) {
    Experience::IsOnce = true;
    buildScene(engine, notice);
    engine.runFrames(1);
    EXPECT_FALSE(object("Panel").activeSelf());
    // A notice held back by the flag must not be recorded as shown, or a later run would skip it.
    EXPECT_FALSE(has(keys::Consent));
}

TEST_F(NoticeAndMusicTest, MusicPlayerSurvivesAndPicksTheMenuClipWithMusicOffSilently) {
    engine.prefs().setInt(keys::Music, 0);
    const char* player = R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "DontDestroy", "fields": {"MainMenuClip": "game/menu_music", "GamePlayClip": "game/gameplay_music"}}]}]})";
    buildScene(engine, player);
    engine.runFrames(1);
    DontDestroy* first = DontDestroy::instance.get();
    ASSERT_NE(first, nullptr);
    engine.scenes().loadScene(sceneBuild::MainMenu);
    engine.runFrames(1);
    // The same pointer after the load shows that the player survived and was not built again.
    ASSERT_EQ(DontDestroy::instance.get(), first);
    AudioSource* s = first->audioSource.get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, first->MainMenuClip);
    EXPECT_TRUE(s->isPlaying());
    // Music off means volume zero on a source that keeps playing, not a stopped one.
    EXPECT_EQ(s->volume, 0.0f);

    buildScene(engine, player);  // a copy in a later scene removes itself
    engine.runFrames(2);
    EXPECT_EQ(DontDestroy::instance.get(), first);
    EXPECT_EQ(engine.world().findObjectsOfType<DontDestroy>().size(), 1u);
}

}  // namespace
}  // namespace hb::test
