// The main menu as a player meets it: the privacy policy and the consent question on a
// fresh install, the back key, the settings hand-back, the bat particles, leaving.
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/ui/rect_transform.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// Loads the main menu scene and acts on it as a player would, with clicks, held keys, a pointer
// and a finger, then checks which panels are active, what was saved, and what the analytics and
// device recorded. Most tests seed the saved keys, load the scene and run a few frames before
// acting. The tests that loop over cases reload the scene inside one engine, so saved keys, and
// objects that outlive a load, carry over from case to case. The last test leaves this scene aside
// and drives MainMenuController in a small scene of its own.
class MainMenuTest : public FrontendFixture {
protected:
    // With no keys given the menu starts as on a fresh install. The two frames let it start up
    // before the first check.
    void openMenu(const std::map<std::string, int>& keys = {}) {
        startAt(sceneBuild::MainMenu, keys);
        engine.runFrames(2);
    }
    // Dereferences the instance unchecked, so a scene with an M_Controller must have started
    // first.
    M_Controller& controller() { return *M_Controller::instance.get(); }
    // The hold is scripted before any frame runs, and three frames follow, one more than the 2
    // given to the hold, so the outcome can be checked right after the call.
    void holdBack(const Control& control) {
        engine.input().scripted().hold(control, 2);
        engine.runFrames(3);
    }
};

// Saved state of a player who has been here before. Privacy and ConsentSet are the two that keep
// the opening panels away; a test that omits them starts behind a panel.
const std::map<std::string, int> returning = {{keys::Privacy, 1}, {keys::ConsentSet, 1}, {keys::FirstTime, 1},
                                              {keys::Music, 1},   {keys::Sound, 1},      {keys::Vibration, 1}};

// Both panels are active from the start, stacked policy over consent over menu. The test peels
// them off one at a time and probes the layer below at each step.
TEST_F(MainMenuTest, FreshInstallMeetsThePolicyThenTheConsentQuestionBeforeAnythingElse) {
    RecordingMediator& ads = addMediator();
    openMenu();
    EXPECT_TRUE(active(menu::Policy));
    EXPECT_TRUE(active(menu::Consent));
    EXPECT_FALSE(controller().isMainMenu);
    for (const char* k : {keys::Music, keys::Sound, keys::Vibration, keys::FirstTime}) EXPECT_EQ(key(k), 1) << k;
    EXPECT_FALSE(has(keys::Privacy));
    // Asks whether the key exists rather than for its value, because a declined consent is stored
    // as 0 and must stay distinct from no answer.
    EXPECT_FALSE(has(keys::ConsentSet));
    EXPECT_EQ(ads.initializations, 1);  // the menu's own start of the ads

    // The policy covers the consent question and the menu: neither can be answered yet.
    const ClickResult play = tryClick(menu::Play);
    EXPECT_FALSE(play.clicked);
    // The reason names the covering object, which shows that the policy stopped the click and not
    // a disabled button. The quote is left unclosed, so a child of the panel matches too.
    EXPECT_NE(play.reason.find("covered by \"" + menu::Policy), std::string::npos) << play.reason;
    EXPECT_NE(tryClick(menu::ConsentAccept).reason.find("covered"), std::string::npos);
    // isMainMenu is still false here, so the back key has no exit dialog to offer.
    holdBack(Control::key(key::Escape));
    EXPECT_FALSE(active(menu::ExitPanel));

    click(menu::PolicyAccept);
    EXPECT_EQ(key(keys::Privacy), 1);
    EXPECT_FALSE(active(menu::Policy));
    EXPECT_TRUE(active(menu::Consent));
    EXPECT_NE(tryClick(menu::Play).reason.find("covered by \"" + menu::Consent), std::string::npos);

    click(menu::ConsentDecline);
    EXPECT_TRUE(has(keys::ConsentSet));
    EXPECT_EQ(key(keys::ConsentSet), 0);
    EXPECT_FALSE(active(menu::Consent));
    EXPECT_EQ(ads.initializations, 2);  // declining still starts the ads
    // Looks for the zero in the saved text itself, so an answer held only in memory would fail
    // here.
    EXPECT_NE(savedFile().find("\"ConsentSet\": 0"), std::string::npos) << savedFile();
    EXPECT_TRUE(tryClick(menu::Play).clicked);
}

TEST_F(MainMenuTest, ConsentIsAskedOnlyWhileNoAnswerIsSaved) {
    struct Case {
        const char* name;
        std::map<std::string, int> keys;
        bool asked;
        int initializations;  // the menu's, plus the consent panel's when answered
    } cases[] = {
        {"never answered", {{keys::Privacy, 1}}, true, 1},
        {"declined (0 is an answer)", {{keys::Privacy, 1}, {keys::ConsentSet, 0}}, false, 2},
        {"accepted", {{keys::Privacy, 1}, {keys::ConsentSet, 1}}, false, 2},
    };
    RecordingMediator& ads = addMediator();
    for (const Case& c : cases) {  // in this order: a key once written is never removed
        SCOPED_TRACE(c.name);
        // The mediator is shared by the three cases, so its count has to start from zero each
        // time.
        ads.initializations = 0;
        for (const auto& [k, v] : c.keys) engine.prefs().setInt(k, v);
        engine.scenes().loadScene(sceneBuild::MainMenu);
        engine.runFrames(3);
        EXPECT_EQ(active(menu::Consent), c.asked);
        EXPECT_FALSE(active(menu::Policy));
        EXPECT_EQ(ads.initializations, c.initializations);
    }
}

TEST_F(MainMenuTest, SecondStartSkipsPolicyAndConsentAndGoesStraightToTheMenu) {
    openMenu(returning);
    EXPECT_FALSE(active(menu::Policy));
    EXPECT_FALSE(active(menu::Consent));
    EXPECT_TRUE(controller().isMainMenu);
    EXPECT_TRUE(tryClick(menu::Play).clicked);
}

// Each case brings the menu into a state by clicks, then holds a back control. Only the main state
// may answer with the exit dialog, and closing the settings must count as being back in it.
TEST_F(MainMenuTest, BackKeyOpensTheExitConfirmationOnlyInTheMainState) {
    struct Case {
        const char* name;
        std::vector<std::string> clicks;  // before the back key
        Control back;
        bool opens;
    } cases[] = {
        {"main state, Escape", {}, Control::key(key::Escape), true},
        {"main state, gamepad B", {}, Control::button("Cancel"), true},
        {"policy panel open", {menu::Buttons + "/PrivacyButton"}, Control::key(key::Escape), false},
        {"settings open", {menu::Settings}, Control::key(key::Escape), false},
        {"settings closed again", {menu::Settings, menu::SettingsOk}, Control::key(key::Escape), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.scenes().loadScene(sceneBuild::MainMenu);
        // Setting the keys after loadScene is still early enough: the main-state cases would
        // otherwise find the policy in the way.
        for (const auto& [k, v] : returning) engine.prefs().setInt(k, v);
        engine.runFrames(2);
        // The fourth case ends with the settings open, and without this line the fifth would begin
        // with them showing.
        object(menu::SettingsPanel).setActive(false);  // it lives on with the sound manager
        for (const auto& path : c.clicks) click(path);
        holdBack(c.back);
        EXPECT_EQ(active(menu::ExitPanel), c.opens);
        // Opening the dialog itself leaves the main state, and No has to restore it, or the back
        // key would work only once per visit.
        if (c.opens) {
            EXPECT_FALSE(controller().isMainMenu);
            click(menu::ExitPanel + "/Box/No");
            EXPECT_FALSE(active(menu::ExitPanel));
            EXPECT_TRUE(controller().isMainMenu);
            EXPECT_TRUE(active(menu::Buttons));
        }
    }
}

TEST_F(MainMenuTest, BatParticlesShowOnTheFirstMainStateFrameAndGoWhenAPanelOpens) {
    openMenu(returning);
    EXPECT_TRUE(active(menu::Particles));
    EXPECT_EQ(key(keys::PlayParticleOnlyFirstTime), 1);
    click(menu::Exit);
    engine.runFrames(1);
    EXPECT_FALSE(active(menu::Particles));
    // The key goes from 1 while the bats show to 2 once they are gone. It stays spent when the
    // panel closes again, which is why the bats do not return below.
    EXPECT_EQ(key(keys::PlayParticleOnlyFirstTime), 2);
    click(menu::ExitPanel + "/Box/No");
    engine.runFrames(2);
    EXPECT_FALSE(active(menu::Particles));  // once per visit

    engine.scenes().loadScene(sceneBuild::MainMenu);  // back from gameplay: a new visit
    engine.runFrames(3);
    // The 2 saved by the last visit must not carry over, so the menu has to start the show afresh
    // on each load.
    EXPECT_TRUE(active(menu::Particles));
}

TEST_F(MainMenuTest, ExitYesReportsAndQuits) {
    openMenu(returning);
    click(menu::Exit);
    click(menu::ExitPanel + "/Box/Yes");
    EXPECT_TRUE(engine.device().quitRequested());
    const auto& events = engine.analytics().events();
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "MainMenu");
    EXPECT_EQ(events.back().parameters, (std::map<std::string, std::string>{{"QuitedGame", "None"}}));
}

TEST_F(MainMenuTest, PolicyPageAndStorePageOpenTheConfiguredAddresses) {
    engine.settings().set("privacyPolicyUrl", "https://policy.example/p");
    openMenu();
    click(menu::PolicyRead);
    // Opening the policy page counts as accepting it: the key is saved and the panel closes
    // without a click on accept.
    EXPECT_EQ(key(keys::Privacy), 1);
    EXPECT_FALSE(active(menu::Policy));
    click(menu::ConsentAccept);
    click(menu::Buttons + "/RateButton");
    // Compares the whole list in order, so an address opened by the consent answer would fail the
    // test as well.
    EXPECT_EQ(engine.device().openedUrls(),
              (std::vector<std::string>{"https://policy.example/p",
                                        "https://play.google.com/store/apps/details?id=com.hushabye.game"}));
}

TEST_F(MainMenuTest, ASecondControllerRemovesItselfAndTheFirstStaysInCharge) {
    openMenu(returning);
    M_Controller* first = M_Controller::instance.get();
    GameObject& copy = engine.world().createObject("Copy");
    // The result is not kept, because the new component takes its object down with it. The lookup
    // below finds nothing although no frame has run in between.
    copy.addComponent<M_Controller>();
    EXPECT_EQ(M_Controller::instance.get(), first);
    EXPECT_EQ(engine.world().findByPath("Copy"), nullptr);
}

TEST_F(MainMenuTest, KeyboardFocusWalksTheMenuAndEnterPresses) {
    openMenu(returning);
    ScriptedInput& in = engine.input().scripted();
    in.tap(key::DownArrow);  // the first move focuses the top control: Play
    engine.runFrames(1);
    ASSERT_NE(engine.ui().focused(), nullptr);
    EXPECT_EQ(engine.ui().focused()->gameObject().path(), menu::Play);
    for (int i = 0; i < 7; ++i) {  // down the column: levels, shop, prams, settings, rate, privacy, exit
        in.tap(key::DownArrow);
        engine.runFrames(1);
    }
    EXPECT_EQ(engine.ui().focused()->gameObject().path(), menu::Exit);
    in.tap(key::Return);
    engine.runFrames(1);
    EXPECT_TRUE(active(menu::ExitPanel));
    // The covered menu is out of reach: the next move lands on the dialog.
    in.tap(Control::button("Gamepad Right"));
    engine.runFrames(1);
    EXPECT_EQ(engine.ui().focused()->gameObject().path().rfind(menu::ExitPanel, 0), 0u);
}

TEST_F(MainMenuTest, MouseAndTouchPressTheMenusButtons) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        // The mouse pass leaves the exit panel open, so the touch pass needs a newly loaded menu
        // to press the button again.
        engine.scenes().loadScene(sceneBuild::MainMenu);
        for (const auto& [k, v] : returning) engine.prefs().setInt(k, v);
        engine.runFrames(2);
        const Rect r = *object(menu::Exit).getComponent<RectTransform>()->worldRect();
        ScriptedInput& in = engine.input().scripted();
        // A touch is scripted as two events with a frame between them, and the same id, 3, must
        // end it. The mouse needs a single tap call.
        if (touch) {
            in.touchBegin(3, r.center());
            engine.runFrames(1);
            in.touchEnd(3);
        } else {
            in.setPointer(r.center());
            in.tap(Control::mouse(0));
        }
        engine.runFrames(2);
        EXPECT_TRUE(active(menu::ExitPanel));
    }
}

// Walks two flags in turn: while the privacy panel is up the back key is refused, and after
// PolicyDecline clears Isprivacy the same key opens the exit panel and sets isback.
TEST_F(MainMenuTest, SecondControllerPlaysDirectlyAndKeepsItsOwnFlags) {
    const char* scene = R"({"objects": [
      {"id": "c", "name": "C", "components": [{"type": "MainMenuController", "fields": {
        "ExitPanel": "@exit", "PrivacyPanel": "@privacy", "MainMenu": ["@main"]}}]},
      {"id": "main", "name": "Main"},
      {"id": "exit", "name": "Exit", "active": false},
      {"id": "privacy", "name": "Privacy", "active": false}]})";
    engine.prefs().setInt(keys::Privacy, 1);
    buildScene(engine, scene);
    engine.runFrames(1);
    MainMenuController* c = MainMenuController::instance.get();
    ASSERT_NE(c, nullptr);
    c->mainToPrivacyNext();
    holdBack(Control::key(key::Escape));
    EXPECT_FALSE(object("Exit").activeSelf());  // the privacy panel holds the back key
    c->PolicyDecline();
    EXPECT_FALSE(c->Isprivacy);
    holdBack(Control::key(key::Escape));
    EXPECT_TRUE(object("Exit").activeSelf());
    EXPECT_TRUE(c->isback);
    c->ExitNo();
    c->PlayBtn();
    engine.runFrames(1);
    // One frame is enough, as this controller changes scene without the wait behind a loading
    // panel.
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);  // built by hand: active index -1, so + 1
    EXPECT_TRUE(engine.analytics().events().empty());
}

// The privacy policy opened from the menu has a way back to it; the one a fresh install
// meets has none (it asks for the policy to be accepted).
TEST_F(MainMenuTest, ThePolicyOpenedFromTheMenuGoesBack) {
    openMenu();
    EXPECT_FALSE(active(menu::Policy + "/Box/Back"));
    click(menu::PolicyAccept);
    click(menu::ConsentAccept);
    click(menu::Buttons + "/PrivacyButton");
    ASSERT_TRUE(active(menu::Policy));
    click(menu::Policy + "/Box/Back");
    EXPECT_FALSE(active(menu::Policy));
    EXPECT_TRUE(active(menu::Play));
    EXPECT_TRUE(controller().isMainMenu);
}

// Where no browser can be opened, "Rate us" and "Read policy" say so on screen with the
// address, and OK closes the notice.
TEST_F(MainMenuTest, APageThatCannotBeOpenedIsSaidOnScreenWithItsAddress) {
    engine.device().setHeadless(false);
    engine.device().setOpener("/nonexistent/no-browser-here");
    openMenu(returning);
    const std::string notice = "SoundsManager/UrlNotice/UrlNoticePanel";
    EXPECT_FALSE(active(notice));
    click(menu::Buttons + "/RateButton");
    engine.runFrames(1);
    ASSERT_TRUE(active(notice));
    const std::string& message = object(notice + "/Box/Message").getComponent<Text>()->text;
    EXPECT_NE(message.find("No browser"), std::string::npos) << message;
    EXPECT_NE(message.find("https://play.google.com/store/apps/details?id=com.hushabye.game"), std::string::npos)
        << message;
    click(notice + "/Box/Ok");
    EXPECT_FALSE(active(notice));
    click(menu::Buttons + "/PrivacyButton");
    click(menu::PolicyRead);
    engine.runFrames(1);
    EXPECT_TRUE(active(notice));
}

// The two level sliders show their track, the fill up to the value, a handle at it and
// the value in percent, following a drag of the mouse.
TEST_F(MainMenuTest, TheLevelSlidersShowTheirValueAndFollowADrag) {
    openMenu(returning);
    click(menu::Settings);
    const std::string row = menu::SettingsPanel + "/soundsSlider";
    ASSERT_TRUE(active(row + "/Track"));
    const auto r = object(row).getComponent<RectTransform>()->worldRect();
    ASSERT_TRUE(r);
    engine.input().scripted().setPointer({r->x + r->width * 0.9f, r->y + r->height / 2});
    engine.input().scripted().press(Control::mouse(0));
    engine.runFrames(1);
    engine.input().scripted().movePointer({-r->width * 0.65f, 0});  // to a quarter of the way
    engine.runFrames(1);
    engine.input().scripted().release(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_EQ(object(row + "/Value").getComponent<Text>()->text, "25%");
    EXPECT_NEAR(object(row + "/Track/Fill").getComponent<RectTransform>()->anchorMax.x, 0.25f, 0.01f);
    EXPECT_NEAR(object(row + "/Track/Handle").getComponent<RectTransform>()->anchorMin.x, 0.25f, 0.01f);
    // The panel is one solid box behind its rows: the menu does not show between them.
    const auto box = object(menu::SettingsPanel + "/Box").getComponent<RectTransform>()->worldRect();
    ASSERT_TRUE(box);
    for (const char* name : {"musicToggle", "soundsSlider", "musicSlider", "OkButton"}) {
        const auto rr = object(menu::SettingsPanel + "/" + name).getComponent<RectTransform>()->worldRect();
        EXPECT_TRUE(rr && rr->x >= box->x && rr->x + rr->width <= box->x + box->width && rr->y >= box->y &&
                    rr->y + rr->height <= box->y + box->height)
            << name;
    }
}

}  // namespace
}  // namespace hb::test
