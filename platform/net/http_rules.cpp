/*
 * Decides whether a fetched picture or a redirect is acceptable, and explains each refusal in
 * words. decodeIcon() works in place on the result, swapping the body for pixels or setting a
 * Decode error. redirectAllowed() compares the origins that urlOrigin() reads from both addresses.
 */
#include "platform/net/http_rules.h"

#include "platform/image/image.h"

namespace hb {

// Through the game's one image decoder, under the icon cap (on the worker thread natively): a
// picture over the request's sides or the cap is refused before a pixel is decoded.
void decodeIcon(HttpResult& r, const HttpLimits& limits) {
    int w = 0, h = 0;
    std::string why;
    if (!readImageSize(r.body.data(), r.body.size(), w, h, why)) {
        r.error = HttpError::Decode;
        r.message = "the response is not a PNG or JPEG picture (" + why + ")";
        return;
    }
    // Each side is checked by itself: under 512x512 limits a 600x400 picture is refused although
    // it has fewer pixels in total.
    if (w > limits.maxImageWidth || h > limits.maxImageHeight) {
        r.error = HttpError::Decode;
        r.message = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", over the " +
                    std::to_string(limits.maxImageWidth) + "x" + std::to_string(limits.maxImageHeight) + " cap";
        return;
    }
    DecodedImage decoded;
    if (!decodeImage(r.body.data(), r.body.size(), imageCaps().maxIconPixels, decoded, why)) {
        r.error = HttpError::Decode;
        r.message = "the picture cannot be decoded: " + why;
        return;
    }
    auto image = std::make_shared<HttpImage>();
    image->width = decoded.width;
    image->height = decoded.height;
    image->pixels = std::move(decoded.pixels);
    r.image = std::move(image);
    // The encoded bytes are no longer needed; clear() alone would keep their memory allocated.
    r.body.clear();
    r.body.shrink_to_fit();
}

bool Http::redirectAllowed(const std::string& from, const std::string& to, std::string& why) {
    UrlOrigin a, b;
    if (!urlOrigin(from, a) || !urlOrigin(to, b)) {
        why = "not an address that can be read";
        return false;
    }
    if (a.scheme == "https" && b.scheme != "https") {
        why = "from https to " + b.scheme;
        return false;
    }
    // Plain comparison is enough because urlOrigin() gives hosts in lower case.
    if (a.host != b.host) {
        why = "another host";
        return false;
    }
    // From http on port 80 to https on 443 is the one permitted change of scheme; starting from
    // port 8080 it is refused just below.
    const bool upgrade = a.scheme == "http" && b.scheme == "https" && a.port == 80 && b.port == 443;
    if (a.scheme != b.scheme && !upgrade) {
        why = "from " + a.scheme + " to " + b.scheme + " on another port";
        return false;
    }
    // The upgrade is exempt here too, since 80 and 443 differ.
    if (a.port != b.port && !upgrade) {
        why = "another port";
        return false;
    }
    return true;
}

}  // namespace hb
