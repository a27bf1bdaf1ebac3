// The ads of the shipped game end to end, headless at fixed steps, from a fresh data
// folder on a device with a network (the desktop ad SDK at its shipped settings), by
// input only. The bot plays through the splash and the menu into level 0 and on into
// level 1, and clicks do the rest as a player would: the banner during play clear of
// every HUD control, the task list and the caption strip; an interstitial behind the
// loading screen, on pause and on level complete, with their "Interstitial" events
// queued. In level 3 the bot brings the key card into the storage room, W and the mouse
// walk the player onto the rotten floorboards, and a rewarded video revives the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "bot/autoplay.h"
#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/loading.h"
#include "gameplay/progress.h"
#include "gameplay/saved_keys.h"
#include "monetisation/mob_ads_network.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/player/first_person_controller.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class AdsEndToEndTest : public ::testing::Test {
protected:
    AdsEndToEndTest() {
        test::registerShippedContentTypes();
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
        engine.device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    }

    GameObject* find(const std::string& path) { return engine.world().findByPath(path); }
    bool active(const std::string& path) {
        GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    bool adShowing() { return active("AdOverlay/FullScreen"); }

    // Where each interstitial or video came up: behind the loading screen, on the pause
    // panel, on the complete panel.
    void watch() {
        const bool showing = adShowing();
        if (showing && !wasShowing_) {
            gameManager* mgr = gameManager::instance.get();
            Loading* loading = Loading::instance.get();
            if (loading && loading->LoadingObj && loading->LoadingObj->activeInHierarchy())
                shownAt.insert("loading");
            else if (mgr && mgr->gameStatus == GameStatus::Pause)
                shownAt.insert("pause");
            else if (mgr && mgr->gameStatus == GameStatus::LevelComplete)
                shownAt.insert("complete");
            else
                shownAt.insert("elsewhere");
        }
        wasShowing_ = showing;
    }
    // Frames with the bot at the controls until `done` (false after `seconds`).
    template <class Done>
    bool botUntil(Done done, double seconds) {
        for (long i = 0; i < long(seconds * 60); ++i) {
            engine.runFrame(engine.frameDelta());
            watch();
            if (bot.step() != Autoplay::State::Running) {
                ADD_FAILURE() << bot.error();
                return false;
            }
            if (done()) return true;
        }
        return false;
    }
    void run(double seconds) {
        for (long i = 0; i < long(seconds * 60); ++i) {
            engine.runFrame(engine.frameDelta());
            watch();
        }
    }
    // A click on the middle of the element at `path`, if it is what the pointer reaches there.
    void click(const std::string& path) {
        GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        const auto r = o->getComponent<RectTransform>()->worldRect();
        ASSERT_TRUE(r) << path;
        const glm::vec2 centre{r->x + r->width / 2, r->y + r->height / 2};
        const UiHit hit = engine.ui().hitTest(centre);
        ASSERT_TRUE(hit.receiver && &hit.receiver->gameObject() == o)
            << path << " is covered there by "
            << (hit.target ? hit.target->gameObject().path() : std::string("nothing"));
        engine.input().scripted().setPointer(centre);
        engine.input().scripted().tap(Control::mouse(0));
        run(0.1);
    }
    // One frame of mouse motion turning the view level towards `at`; returns the angle
    // still to turn, degrees.
    float steer(GameObject& player, const glm::vec3& at) {
        const FirstPersonController& walker = *player.getComponent<FirstPersonController>();
        const Transform& eye = Camera::main(engine.world())->transform();
        const glm::vec3 local = glm::inverse(eye.rotation()) * (at - eye.position());
        const float yaw = glm::degrees(std::atan2(local.x, local.z));
        const float sx = engine.input().pointerAxisScale() * walker.mouseLook.XSensitivity;
        engine.input().scripted().movePointer({std::clamp(0.5f * yaw / sx, -40.0f, 40.0f), 0});
        run(1.0 / 60);
        return std::abs(yaw);
    }
    // Turns towards `to` by the mouse, then holds W steering there for at most `seconds`
    // or until `stop`.
    template <class Stop>
    void walkTowards(GameObject& player, const glm::vec3& to, double seconds, Stop stop) {
        const glm::vec3 ahead{to.x, player.transform().position().y + 1.5f, to.z};
        for (int frame = 0; frame < 120 && steer(player, ahead) > 1; ++frame) {
        }
        engine.input().scripted().press(key::W);
        for (long frame = 0; frame < long(seconds * 60) && !stop(); ++frame) steer(player, ahead);
    }
    bool playing() {
        gameManager* mgr = gameManager::instance.get();
        return mgr && mgr->gameStatus == GameStatus::GamePlaying && active("HUD") && GameLogic::Instance &&
               GameLogic::Instance->Player && GameLogic::Instance->Player->activeInHierarchy();
    }
    int interstitialEvents(const std::string& value) {
        int n = 0;
        for (const auto& e : engine.analytics().events()) {
            auto it = e.parameters.find("Interstitial");
            n += e.name == "GamePlay" && it != e.parameters.end() && it->second == value;
        }
        return n;
    }

    TempDir data;
    Engine engine{quietOptions(data.path())};
    Autoplay bot{engine, {}};
    std::set<std::string> shownAt;

private:
    bool wasShowing_ = false;
};

TEST_F(AdsEndToEndTest, BannerAndInterstitialsFromAFreshDataFolder) {
    bot.progress = [](const std::string&) {};
    ASSERT_TRUE(engine.scenes().loadFirst(0));
    ASSERT_TRUE(botUntil([&] { return playing(); }, 60)) << "level 0 in play";
    ASSERT_NE(MobAdsNetwork::instance.get(), nullptr);
    EXPECT_TRUE(MobAdsNetwork::instance->initialized) << "the ad SDK initialised";
    EXPECT_TRUE(shownAt.count("loading")) << "an interstitial behind the menu's loading screen";
    // Before the consent answer the requests are non-personalised; after "Yes", personalised.
    ASSERT_FALSE(engine.ads().requests().empty());
    EXPECT_FALSE(engine.ads().requests().front().personalised);
    EXPECT_TRUE(engine.ads().requests().back().personalised);

    // The banner across the top, and every control, task line and the caption strip below it.
    run(1.5);
    ASSERT_TRUE(active("AdOverlay/Banner"));
    const Rect banner = *find("AdOverlay/Banner")->getComponent<RectTransform>()->worldRect();
    int checked = 0;
    auto clear = [&](GameObject& o) {
        const RectTransform* rt = o.getComponent<RectTransform>();
        const auto r = rt ? rt->worldRect() : std::nullopt;
        if (!r || r->width <= 0) return;
        ++checked;
        EXPECT_FALSE(overlaps(*r, banner)) << o.name() << " lies under the banner";
    };
    for (const char* path : {"HUD/SafeArea/Task_1", "HUD/SafeArea/Task_2", "HUD/SafeArea/Task_3",
                             "HUD/SafeArea/PauseButton", "HUD/SafeArea/SettingButton"})
        clear(*find(path));
    for (Selectable* s : engine.ui().reachableControls())
        if (s->gameObject().activeInHierarchy()) clear(s->gameObject());
    GameObject* caption = find("SoundsManager/Captions/CaptionBox");
    ASSERT_NE(caption, nullptr);
    caption->setActive(true);  // where a caption would show
    clear(*caption);
    caption->setActive(false);
    EXPECT_GE(checked, 6);

    // Pause: a second later the interstitial and its event; closed, then resumed.
    // Escape, as a desktop player pauses (the locked mouse reaches no HUD button).
    engine.input().scripted().tap(Control::key(key::Escape));
    run(1.2);
    EXPECT_TRUE(shownAt.count("pause")) << "an interstitial on pause";
    EXPECT_EQ(interstitialEvents("Pause"), 1);
    run(3.1);  // its close button comes after three seconds
    click("AdOverlay/FullScreen/Close");
    EXPECT_FALSE(adShowing());
    click("Dialogs/PausePanel/ResumeButton");
    EXPECT_EQ(gameManager::instance->gameStatus, GameStatus::GamePlaying);

    // The bot plays level 0 to its end; the complete panel comes with an interstitial.
    ASSERT_TRUE(botUntil([&] { return shownAt.count("complete") > 0; }, 150)) << "an interstitial on level complete";
    EXPECT_EQ(interstitialEvents("Level Complete"), 1);
    EXPECT_EQ(engine.prefs().getInt(keys::Cash), 100) << "the finished level pays for the shops";
    // ... and on into level 1 (the bot closes it, presses Next, the loading screen).
    ASSERT_TRUE(botUntil([&] { return playing() && gameManager::instance->LevelNumber == 1; }, 60));
    EXPECT_FALSE(shownAt.count("elsewhere"));
}

// Level 3 from a fresh data folder (as --level 3 stores it): the bot plays until it has
// the key card and stands inside the storage room; from there W and the mouse walk the
// player onto the rotten floorboards in the north wall corner, and clicks do the rest.
TEST_F(AdsEndToEndTest, ARevivedPlayerWhoWalkedOntoTheRottenFloorboards) {
    bot.progress = [](const std::string&) {};
    progress::chooseLevel(engine.prefs(), 3);
    ASSERT_TRUE(engine.scenes().loadFirst(0));
    ASSERT_TRUE(botUntil([&] { return playing() && gameManager::instance->LevelNumber == 3; }, 60)) << "level 3";
    GameObject* player = GameLogic::Instance->Player.get();
    const auto inStorage = [&] {
        const glm::vec3 p = player->transform().position();
        return p.y > 2.5f && p.x > 8.1f && p.x < 12 && p.z > 4 && p.z < 10;
    };
    ASSERT_TRUE(botUntil(inStorage, 240)) << "the bot through the storage room's door with the key card";
    ASSERT_FALSE(active("Dialogs/RevivePanel")) << "the bot's way in misses the boards";

    // The bot's hands off the controls; W towards the boards, steered by the mouse.
    for (int k : {key::W, key::A, key::S, key::D}) engine.input().scripted().release(k);
    run(0.2);
    const glm::vec3 boards = find("RottenFloorboards")->transform().position();
    walkTowards(*player, boards, 6, [&] { return active("Dialogs/RevivePanel"); });
    engine.input().scripted().release(key::W);
    ASSERT_TRUE(active("Dialogs/RevivePanel")) << "the boards gave way under the player";

    // The countdown runs from 10 while the offer stands.
    const Text& count = *find("Dialogs/RevivePanel/ReviveTimeText")->getComponent<Text>();
    const int first = std::stoi(count.text);
    EXPECT_GE(first, 9);
    run(2);
    ASSERT_TRUE(active("Dialogs/RevivePanel"));
    EXPECT_LE(std::stoi(count.text), first - 2) << "the count goes down";
    EXPECT_GE(std::stoi(count.text), 6);

    ASSERT_TRUE(MobAdsNetwork::instance->rewardedAd && MobAdsNetwork::instance->rewardedAd->IsLoaded());
    click("Dialogs/RevivePanel/WatchVideoButton");
    ASSERT_TRUE(active("PermissionForAd"));
    click("PermissionForAd/Dialog/Box/Yes");
    ASSERT_TRUE(adShowing()) << "the rewarded video";
    run(5.2);  // watched to its end
    EXPECT_TRUE(active("YouAreRewarded"));
    click("AdOverlay/FullScreen/Close");
    click("YouAreRewarded/Dialog/Box/Ok");

    // Back on his feet inside the storage room's door: the HUD, the controls, a walk by W.
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
    EXPECT_TRUE(active("HUD"));
    EXPECT_EQ(gameManager::instance->gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(engine.time().timeScale(), 1);
    const glm::vec3 before = player->transform().position();
    const glm::vec3 safe = find("RottenFloorboardsSafePoint")->transform().position();
    EXPECT_NEAR(before.x, safe.x, 0.05f);
    EXPECT_NEAR(before.z, safe.z, 0.05f);
    EXPECT_TRUE(inStorage());
    engine.input().scripted().hold(key::W, 40);
    run(1);
    EXPECT_GT(glm::length(player->transform().position() - before), 0.4f) << "the player walks again";
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
    run(12);
    EXPECT_EQ(gameManager::instance->gameStatus, GameStatus::GamePlaying) << "long after the countdown, no fail";
}

}  // namespace
}  // namespace hb::test
