// A cross-promotion list body as the server sends it: read as the game reads it, each
// entry's store page built from its package name, and the body read once more as one
// entry (the single-object reader).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "monetisation/server_icon_ad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::vector<hb::IconAd> ads;
    std::vector<std::string> warnings;
    std::string why;
    if (hb::readIconList(body, ads, warnings, why)) {
        if (ads.size() > hb::ServerIconAD::kMaxEntries) std::abort();
        for (const hb::IconAd& ad : ads) {
            std::string refused;
            const std::string page = hb::storeDetailsUrl("https://play.google.com", ad.bundle_id, refused);
            // A page is only ever the store's address and a plain package name.
            if (!page.empty() && page.find_first_of("?#&", page.find("id=") + 3) != std::string::npos) std::abort();
        }
    }
    std::vector<std::string> entryWarnings;
    (void)hb::IconAd::CreateIconFromJSON(body, &entryWarnings);
    return 0;
}
