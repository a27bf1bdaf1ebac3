// The rules every HTTP backend applies alike: which redirects are followed
// (Http::redirectAllowed, on the origins each backend reads with its own URL parser) and
// how a picture is checked and decoded under the request's caps.
#pragma once

#include <string>

#include "platform/net/http.h"

namespace hb {

struct UrlOrigin {
    std::string scheme, host;  // lower case
    long port = 0;             // the scheme's default when the address names none
};
// False when `url` cannot be read as an absolute address. Each backend defines it.
bool urlOrigin(const std::string& url, UrlOrigin& out);

// Turns a 2xx body into its picture under the icon caps, or into a Decode failure.
void decodeIcon(HttpResult& r, const HttpLimits& limits);

}  // namespace hb
