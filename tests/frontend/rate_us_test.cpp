// The rate-us popup: from the third request of a run on, never after the store page was
// opened from it; a completed level makes the request.
#include "gameplay/rate_us_request.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

class RateUsTest : public FrontendFixture {
protected:
    void SetUp() override {
        startAt(sceneBuild::MainMenu, {{keys::Privacy, 1}, {keys::ConsentSet, 1}});
        engine.runFrames(2);
    }
    RateUs& popup() { return *object("SoundsManager/RateUs").getComponent<RateUs>(); }
};

TEST_F(RateUsTest, OfferedFromTheThirdRequestOn) {
    const bool shownAfter[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("request " + std::to_string(i + 1));
        popup().CheckForRateUs();
        EXPECT_EQ(active(menu::RateUsPopup), shownAfter[i]);
        if (shownAfter[i]) click(menu::RateUsPopup + "/Box/NotNow");
        EXPECT_FALSE(active(menu::RateUsPopup));
    }
    EXPECT_FALSE(has(keys::RateUsDone));  // "not now" stores nothing
}

TEST_F(RateUsTest, NeverAgainOnceTheStorePageWasOpenedFromIt) {
    for (int i = 0; i < 3; ++i) popup().CheckForRateUs();
    click(menu::RateUsPopup + "/Box/Rate");
    EXPECT_EQ(key(keys::RateUsDone), 1);
    EXPECT_EQ(engine.device().openedUrls(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.hushabye.game"});
    for (int i = 0; i < 3; ++i) popup().CheckForRateUs();
    EXPECT_FALSE(active(menu::RateUsPopup));
    EXPECT_EQ(RateUs::RateUsCount, 3);  // done: requests are no longer counted
}

TEST_F(RateUsTest, CompletedLevelsAskThePopupThatLivesOnWithTheSoundManager) {
    EXPECT_FALSE(RateUs::instance.alive());
    engine.scenes().loadScene(sceneBuild::Gameplay);
    engine.runFrames(2);
    for (int completed = 1; completed <= 3; ++completed) {
        RateUsRequest::ask();
        EXPECT_EQ(active(menu::RateUsPopup), completed >= 3) << completed;
    }
    EXPECT_EQ(RateUs::instance.get(), &popup());
}

}  // namespace
}  // namespace hb::test
