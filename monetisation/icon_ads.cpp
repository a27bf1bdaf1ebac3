/*
 * Shows a fetched advertisement on an icon button, switches icon holders with the scene and fits a
 * holder to the camera. The icon stays hidden while a routine polls the shared ServerIconAD for an
 * entry with its own id; once one is ready, the picture, the button and the first child are
 * switched on and polling ends. A tap goes back to the same entry through the stored index. The
 * scene and scaling components work independently of that polling.
 */
#include "monetisation/icon_ads.h"

#include "monetisation/server_icon_ad.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"
#include "platform/ui/image.h"

namespace hb {

namespace {
GameObject* firstChild(GameObject& o) {
    Transform& t = o.transform();
    return t.childCount() > 0 ? &t.child(0)->gameObject() : nullptr;
}
constexpr const char* kMainMenu = "02_MainMenu";
}  // namespace

void TSIconAds::onEnable() {
    // An icon already showing is left as it is when its object is enabled again.
    if (showingAd) return;
    if (Image* image = gameObject().getComponent<Image>()) image->setEnabled(false);
    if (Button* button = gameObject().getComponent<Button>()) button->setEnabled(false);
    // A component switched off and on again while its object stayed active keeps its
    // routine running: one poll is enough.
    if (polling_) stopRoutine(polling_);
    polling_ = startRoutine(CheckForIconAd());
}

Routine TSIconAds::CheckForIconAd() {
    for (;;) {
        // Each lookup waits half a second before it reads the list, so the list is read at about
        // 0.5, 1.5 and 2.5 s. The flag is tested a second after each start, when that lookup has
        // normally finished.
        startRoutine(WaitForAdsToBeFetched());
        co_await seconds(1);
        if (showingAd) co_return;
    }
}

Routine TSIconAds::WaitForAdsToBeFetched() {
    co_await seconds(0.5);
    ServerIconAD* server = ServerIconAD::serverAdInstance.get();
    // Leaving here is no failure: the poll simply starts another lookup.
    if (!server || !server->adsFetched || server->fetchedAds.empty()) co_return;
    for (std::size_t i = 0; i < server->fetchedAds.size(); ++i) {
        const IconAd& ad = server->fetchedAds[i];
        // The loop does not stop at a match, so with several matching entries the last one
        // supplies the picture and the tap.
        if (ad.id == indexOfAd && ad.active && ad.ready) {
            tempIndex = i;
            ShowAdIcon();
        }
    }
}

void TSIconAds::ShowAdIcon() {
    ServerIconAD* server = ServerIconAD::serverAdInstance.get();
    // Checked before showingAd is raised; raising it without a picture to show would end the
    // polling.
    if (!server || tempIndex >= server->fetchedAds.size() || !server->fetchedAds[tempIndex].ready) return;
    showingAd = true;
    Image* image = gameObject().getComponent<Image>();
    if (image) image->sprite = server->fetchedAds[tempIndex].spriteRunTime;
    Button* button = gameObject().getComponent<Button>();
    // One listener however many entries match: a tap reports one click.
    if (button && !listening_) {
        button->addListener(*this, [this] { onclick(); });
        listening_ = true;
    }
    if (image) image->setEnabled(true);
    if (button) button->setEnabled(true);
    if (GameObject* child = firstChild(gameObject())) child->setActive(true);
    server->attachedObjects.push_back(Handle<GameObject>(&gameObject()));
}

void TSIconAds::onclick() {
    if (!showingAd) return;
    ServerIconAD* server = ServerIconAD::serverAdInstance.get();
    // The list belongs to the server and is looked up afresh on each tap, so the index is checked
    // against its present size.
    if (server && tempIndex < server->fetchedAds.size()) server->fetchedAds[tempIndex].CallIcon();
}

void TSIconAds::reflect(TypeBuilder<TSIconAds>& t) {
    t.field("indexOfAd", &TSIconAds::indexOfAd, Range{0, std::numeric_limits<int>::max()})
        .field("showingAd", &TSIconAds::showingAd)
        .op("onclick", &TSIconAds::onclick);
}

void IconAdSceneHandling::awake() {
    world().scenes().onSceneLoaded(*this, [this](const SceneEntry&) {
        // Goes by the active scene, not the one just loaded; the two can differ when a scene is
        // loaded on top of another. Names that match no rule leave the holder as it was.
        const std::string& name = world().scenes().activeSceneName();
        mainMenuRule(name);
        if (name == "Gameplay" || name == "EscapePlan") {
            if (scene == Scenes::MainMenu)
                ButtonStatus(false);
            else if (scene == Scenes::Popups)
                ButtonStatus(true);
        }
    });
}

// Applies the menu rule to the scene already active at the start, without waiting for another
// load.
void IconAdSceneHandling::start() { mainMenuRule(world().scenes().activeSceneName()); }

void IconAdSceneHandling::mainMenuRule(const std::string& sceneName) {
    if (sceneName != kMainMenu) return;
    if (scene == Scenes::MainMenu)
        ButtonStatus(true);
    else if (scene == Scenes::Popups)
        ButtonStatus(false);
}

void IconAdSceneHandling::ButtonStatus(bool IsActive) {
    // Switches the first child and not this object, so the component stays active and can show the
    // child again later. With no child, nothing happens.
    if (GameObject* child = firstChild(gameObject())) child->setActive(IsActive);
}

void IconAdSceneHandling::reflect(TypeBuilder<IconAdSceneHandling>& t) {
    t.field("scene", &IconAdSceneHandling::scene).op("ButtonStatus", &IconAdSceneHandling::ButtonStatus);
}

void ScaleIcons::onEnable() {
    Camera* camera = Camera::main(world());
    if (!camera) {
        world().log().warning("ScaleIcons: no main camera; the icon holder is left as it is");
        return;
    }
    const float s = camera->orthographicSize;
    Transform& t = gameObject().transform();
    // The scale follows the camera's view size: an orthographicSize of 5 gives 900 in x and y. It
    // is worked out only on enabling, so a later camera change has no effect until the next one.
    t.setLocalScale({180 * s, 180 * s, 1});
    const glm::vec3 corner = camera->screenToWorldPoint({0, 0, 0});
    glm::vec3 p = t.position();
    // Only x moves, to the world position of the screen's left edge; y and z keep their values.
    p.x = corner.x;
    t.setPosition(p);
}

}  // namespace hb
