// ServerIconAD — fetches the cross-promotion list once per run and downloads each
// entry's icon; IconAd — one entry of that list and its click action.
//
// The list (fetchURL, or else the setting "crossPromotion.fetchURL") is a JSON array of
// flat objects whose keys are IconAd's first six field names; a missing key leaves its
// field at the default, an element that is not an object is skipped with a warning, at
// most kMaxEntries entries are kept. While offline, and after a failed request (network
// error, a status other than 200, a body that is not a JSON array), the next attempt
// waits waitTime seconds, growing by one up to 10: of game time while offline, of the
// wall clock after a failed request (whatever the frame pacing, a server is asked at
// most once a second). Icons are fetched side by
// side, decoded off the main thread under a small size cap; an entry whose icon fails
// stays not ready for the run. Nothing is saved: the list lives in memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/image/sprite.h"

namespace hb {

struct IconAd {
    int id = 0;
    std::string bundle_id;
    std::string image_url;
    bool active = false;
    std::string image_link;
    std::string hit_link;
    // The downloaded icon; its pixels are also those of spriteRunTime (one copy).
    std::shared_ptr<Sprite> myTexture;
    bool ready = false;
    std::shared_ptr<Sprite> spriteRunTime;

    // One entry from one JSON object (text). Keys of the wrong type are left at their
    // defaults; `warnings` (optional) gets a line for each.
    static IconAd CreateIconFromJSON(const std::string& text, std::vector<std::string>* warnings = nullptr);
    // Opens the promoted app's store page and sends the click-tracking request (not
    // waited for). An address with another scheme than http, https or the store's own
    // is refused with an error line.
    void CallIcon() const;
    void Display() const {}

    static void reflect(TypeBuilder<IconAd>& t);
};

// A list is flat: an array of objects of plain values. Deeper JSON is refused unread.
inline constexpr int kMaxIconListDepth = 8;

// Reads a list body into `ads` (up to ServerIconAD::kMaxEntries in all), with a line in
// `warnings` for each element skipped and each key of the wrong type; false with `why`
// when the body is not a JSON array or is nested deeper than kMaxIconListDepth.
bool readIconList(std::string_view body, std::vector<IconAd>& ads, std::vector<std::string>& warnings,
                  std::string& why);

// The store's details page of `bundleId` from the "storeHost" setting, or empty when the
// identifier or the host cannot make a safe address (`why` says which).
std::string storeDetailsUrl(const std::string& storeHost, const std::string& bundleId, std::string& why);

class ServerIconAD : public Component {
public:
    std::vector<IconAd> fetchedAds;
    bool adsFetched = false;
    int waitTime = 1;
    std::string fetchURL;
    std::vector<Handle<GameObject>> iconsPlacements;
    std::vector<Handle<GameObject>> attachedObjects;
    static Handle<ServerIconAD> serverAdInstance;

    static constexpr std::size_t kMaxEntries = 64;
    static constexpr std::size_t kMaxListBytes = 256 * 1024;
    static constexpr int kMaxIconSide = 512;
    static constexpr std::size_t kMaxIconBytes = 1024 * 1024;

    void awake() override;

    Routine GetRequest(std::string uri);
    Routine GetTextureForAds(std::size_t index);
    void EnableMenuIconAd();
    void DisableMenuIconAd();
    void EnablePopupIconAd();
    void DisablePopupIconAd();

    // Reads the list body; false (with `why`) when it is not a JSON array.
    bool readList(const std::string& body, std::string& why);

    static void reflect(TypeBuilder<ServerIconAD>& t);

private:
    void setPlacements(std::size_t from, std::size_t to, bool active);
    bool online() const;
};

}  // namespace hb
