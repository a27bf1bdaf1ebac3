/*
 * Fetches a JSON list of cross-promotion entries, downloads an icon for each and opens an entry's
 * store page when it is clicked. ServerIconAD::awake keeps one instance and starts GetRequest,
 * which retries until readIconList accepts the body. It then starts one GetTextureForAds per entry
 * and sets adsFetched; each entry's ready flag follows when its own image arrives. CallIcon works
 * on a single entry and needs only a running Engine.
 */
#include "monetisation/server_icon_ad.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/read_limits.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/net/analytics_delivery.h"
#include "platform/net/http.h"
#include "platform/services/device.h"

namespace hb {

using nlohmann::json;

Handle<ServerIconAD> ServerIconAD::serverAdInstance;

namespace {

// Copies one key if it is present and of the right type; otherwise out keeps its default. A
// missing or null key is silent, a wrong type adds a warning if a list is given. An id of
// 3000000000 is an integer but exceeds 2147483647, so it is refused too.
template <class T>
void take(const json& o, const char* key, T& out, std::vector<std::string>* warnings) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_same_v<T, int>)
        fits = it->is_number_integer() && it->template get<long long>() >= INT32_MIN &&
               it->template get<long long>() <= INT32_MAX;
    else
        fits = it->is_string();
    if (fits)
        out = it->template get<T>();
    else if (warnings)
        warnings->push_back(std::string("key \"") + key + "\" has the wrong type (" + it->type_name() + ")");
}

IconAd fromObject(const json& o, std::vector<std::string>* warnings) {
    IconAd ad;
    take(o, "id", ad.id, warnings);
    take(o, "bundle_id", ad.bundle_id, warnings);
    take(o, "image_url", ad.image_url, warnings);
    take(o, "active", ad.active, warnings);
    take(o, "image_link", ad.image_link, warnings);
    take(o, "hit_link", ad.hit_link, warnings);
    return ad;
}

// The name goes unescaped into a URL, so characters such as '&', '?' and '/' must not pass; they
// would change the address.
bool packageName(const std::string& s) {
    if (s.empty() || s.size() > 255) return false;
    // unsigned char matters here: isalnum is undefined for negative values, which bytes above 127
    // would be as plain char.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

// Returns a default entry on failure. warnings may be null, in which case the caller cannot tell a
// failure from an empty object.
IconAd IconAd::CreateIconFromJSON(const std::string& text, std::vector<std::string>* warnings) {
    json o;
    std::string error;
    if (!parseJson(text, o, error, kMaxIconListDepth)) {
        if (warnings) warnings->push_back("not a JSON object: " + error);
        return {};
    }
    if (!o.is_object()) {
        if (warnings) warnings->push_back(std::string("not a JSON object but a ") + o.type_name());
        return {};
    }
    return fromObject(o, warnings);
}

// Returns false, with why set, only if the whole body is unusable, and then ads is unchanged. Bad
// elements cost only themselves: [{...}, 5, {...}] gives two entries and a warning about element
// 1. An empty array is a success.
bool readIconList(std::string_view body, std::vector<IconAd>& ads, std::vector<std::string>& warnings,
                  std::string& why) {
    json list;
    std::string error;
    if (!parseJson(body, list, error, kMaxIconListDepth)) {
        why = "the body is not JSON that fits (" + error + ")";
        return false;
    }
    if (!list.is_array()) {
        why = std::string("the body is a JSON ") + list.type_name() + ", not an array";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& element = list[i];
        if (!element.is_object()) {
            warnings.push_back("list element " + std::to_string(i) + " is a " + element.type_name() +
                               ", not an object; skipped");
            continue;
        }
        // Tested after the object check, so skipped elements do not count towards the limit, and
        // the warning appears only if a further object follows.
        if (ads.size() >= ServerIconAD::kMaxEntries) {
            warnings.push_back("the list holds more than " + std::to_string(ServerIconAD::kMaxEntries) +
                               " entries; the rest are skipped");
            break;
        }
        std::vector<std::string> keys;
        ads.push_back(fromObject(element, &keys));
        for (const auto& w : keys) warnings.push_back("list element " + std::to_string(i) + ": " + w);
    }
    return true;
}

std::string storeDetailsUrl(const std::string& storeHost, const std::string& bundleId, std::string& why) {
    if (!packageName(bundleId)) {
        why = "the package name \"" + bundleId + "\" is not one (letters, digits, '.', '_' and '-' only)";
        return {};
    }
    if (storeHost.rfind("market://", 0) == 0) return "market://details?id=" + bundleId;
    if (storeHost.rfind("https://", 0) != 0 && storeHost.rfind("http://", 0) != 0) {
        why = "the store address \"" + storeHost + "\" is not http, https or market";
        return {};
    }
    // Trailing slashes are dropped so that the path added below does not begin with a double
    // slash.
    std::string host = storeHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/store/apps/details?id=" + bundleId;
}

// Opening the page and reporting the click are independent: a refused store page is logged, and
// the tracking request is still made.
void IconAd::CallIcon() const {
    Engine* e = Engine::currentOrNull();
    if (!e) return;
    std::string why;
    const std::string page =
        storeDetailsUrl(e->settings().getString("storeHost", "https://play.google.com"), bundle_id, why);
    if (page.empty())
        e->log().error("IconAd.CallIcon: store page refused: " + why);
    else
        e->device().openUrl(page);
    if (hit_link.empty()) return;  // an entry without click tracking
    if (Http::isWebUrl(hit_link))
        e->http().get(hit_link);
    else
        e->log().error("IconAd.CallIcon: click-tracking address \"" + hit_link + "\" refused: only http and https");
}

void IconAd::reflect(TypeBuilder<IconAd>& t) {
    t.field("id", &IconAd::id)
        .field("bundle_id", &IconAd::bundle_id)
        .field("image_url", &IconAd::image_url)
        .field("active", &IconAd::active)
        .field("image_link", &IconAd::image_link)
        .field("hit_link", &IconAd::hit_link);
    // Run-time state, set by code.
    t.codeOnly("myTexture", &IconAd::myTexture)
        .codeOnly("ready", &IconAd::ready)
        .codeOnly("spriteRunTime", &IconAd::spriteRunTime);
}

// The first instance wins. Its own fetchURL takes precedence over the setting, and with neither no
// request is started and adsFetched is not set.
void ServerIconAD::awake() {
    if (ServerIconAD* first = serverAdInstance.get(); first && first != this) {
        world().destroyNow(gameObject());
        return;
    }
    serverAdInstance = this;
    world().keepAcrossLoads(gameObject());
    std::string uri =
        fetchURL.empty() ? world().service<Settings>()->getString("crossPromotion.fetchURL", "") : fetchURL;
    if (uri.empty()) {
        world().log().info("ServerIconAD: no list address (fetchURL, crossPromotion.fetchURL); no icon ads this run");
        return;
    }
    startRoutine(GetRequest(std::move(uri)));
}

bool ServerIconAD::online() const {
    const Reachability r = world().service<Device>()->reachability();
    return r == Reachability::ReachableViaCarrierDataNetwork || r == Reachability::ReachableViaLocalAreaNetwork;
}

// Takes uri by value because the routine outlives awake; a reference would dangle after the first
// wait.
Routine ServerIconAD::GetRequest(std::string uri) {
    // One attempt at a time; every wait (offline or after a failure) grows by a second
    // up to 10, so a failing server is asked again at a gentle pace, never in a loop.
    // The wait after a failed request protects the server: it runs on the wall clock, so
    // that a headless run, whose game time runs as fast as it can step frames, asks no
    // more often than a windowed one. An offline check asks nothing of anyone and waits
    // game time (held while the time scale is 0).
    for (;;) {
        bool asked = false;
        if (online()) {
            asked = true;
            HttpLimits limits;
            limits.maxBodyBytes = kMaxListBytes;
            HttpRequest request = world().service<Http>()->get(uri, limits);
            co_await waitFor(request);
            // Refers into request, which therefore has to stay alive until why has been filled in.
            const HttpResult& r = request.result();
            std::string why;
            if (r.error != HttpError::None)
                why = std::string(httpErrorName(r.error)) + ": " + r.message;
            else if (r.status != 200)
                why = "status " + std::to_string(r.status);
            else if (readList(r.body, why))
                break;
            world().log().warning("ServerIconAD: the list from " + uri + " failed (" + why + "); next try in " +
                                  std::to_string(waitTime) + " s");
        }
        if (asked)
            co_await wallSeconds(*world().service<WallClock>(), waitTime);
        else
            co_await seconds(waitTime);
        // Starting from 1, the waits are 1, 2, 3 and so on up to 10, then stay there. A scene
        // value above 10, such as 30, is kept unchanged.
        if (waitTime < 10) ++waitTime;
    }
    // Reached only after a list was accepted. The downloads run side by side, and adsFetched says
    // that the entries exist, not that their icons have arrived.
    for (std::size_t i = 0; i < fetchedAds.size(); ++i) startRoutine(GetTextureForAds(i));
    adsFetched = true;
}

// Logs the warnings whether or not the list is accepted; why is left for GetRequest to report.
bool ServerIconAD::readList(const std::string& body, std::string& why) {
    std::vector<std::string> warnings;
    const bool ok = readIconList(body, fetchedAds, warnings, why);
    for (const auto& w : warnings) world().log().warning("ServerIconAD: " + w);
    return ok;
}

// Works by index instead of holding a reference, because fetchedAds could change during the wait;
// the index is checked again afterwards.
Routine ServerIconAD::GetTextureForAds(std::size_t index) {
    HttpLimits limits;
    limits.maxBodyBytes = kMaxIconBytes;
    limits.maxImageWidth = kMaxIconSide;
    limits.maxImageHeight = kMaxIconSide;
    HttpRequest request = world().service<Http>()->getImage(fetchedAds[index].image_link, limits);
    co_await waitFor(request);
    const HttpResult& r = request.result();
    if (index >= fetchedAds.size()) co_return;
    IconAd& ad = fetchedAds[index];
    // A failed icon is not asked for again here: the entry stays in the list with ready still
    // false.
    if (!r.ok() || !r.image) {
        world().log().info("ServerIconAD: the icon of entry " + std::to_string(ad.id) + " failed (" +
                           (r.error != HttpError::None ? std::string(httpErrorName(r.error)) + ": " + r.message
                                                       : "status " + std::to_string(r.status)) +
                           ")");
        co_return;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "icon-" + std::to_string(ad.id);
    sprite->width = r.image->width;
    sprite->height = r.image->height;
    sprite->pixels = std::move(r.image->pixels);
    sprite->pixelsPerUnit = 100;
    // Both members share one sprite. ready is set last, so whoever sees it true finds the sprite
    // in place.
    ad.myTexture = sprite;
    ad.spriteRunTime = sprite;
    ad.ready = true;
}

// Both ends are included, and short lists or destroyed objects are skipped. With two placements,
// the popup range 2 to 2 touches nothing, while the menu range 0 to 1 covers both.
void ServerIconAD::setPlacements(std::size_t from, std::size_t to, bool active) {
    for (std::size_t i = from; i <= to && i < iconsPlacements.size(); ++i)
        if (GameObject* o = iconsPlacements[i].get()) o->setActive(active);
}

void ServerIconAD::EnableMenuIconAd() { setPlacements(0, 1, true); }
void ServerIconAD::DisableMenuIconAd() { setPlacements(0, 1, false); }
void ServerIconAD::EnablePopupIconAd() { setPlacements(2, 2, true); }
void ServerIconAD::DisablePopupIconAd() { setPlacements(2, 2, false); }

// The order of iconsPlacements in scene data matters: the first two belong to the menu operations
// and the third to the popup ones.
void ServerIconAD::reflect(TypeBuilder<ServerIconAD>& t) {
    t.field("waitTime", &ServerIconAD::waitTime, Range{1, 3600})
        .field("fetchURL", &ServerIconAD::fetchURL)
        .field("iconsPlacements", &ServerIconAD::iconsPlacements)
        .op("EnableMenuIconAd", &ServerIconAD::EnableMenuIconAd)
        .op("DisableMenuIconAd", &ServerIconAD::DisableMenuIconAd)
        .op("EnablePopupIconAd", &ServerIconAD::EnablePopupIconAd)
        .op("DisablePopupIconAd", &ServerIconAD::DisablePopupIconAd);
    // Run-time state, set by code.
    t.codeOnly("fetchedAds", &ServerIconAD::fetchedAds)
        .codeOnly("adsFetched", &ServerIconAD::adsFetched)
        .codeOnly("attachedObjects", &ServerIconAD::attachedObjects);
}

}  // namespace hb
