// The browser's backend: the page's fetch() carries the requests (there is no libcurl
// in a page, and no thread: fetch is asynchronous on the page's own thread). The page
// holds each transfer's outcome until collect() takes it, so a result is still handed
// over at a frame's start. The limits are the same as natively: a whole-request time-out
// (the browser has no separate connect one), the body cap, http and https only, and the
// redirect rule; the browser follows a GET's redirects itself, so a hop the rule refuses
// is refused once it is known, before anything of the answer is used. A POST follows none.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/net/http.h"
#include "platform/net/http_rules.h"

// clang-format off
EM_JS(void, hb_fetch_start, (double id, const char* url, int post, const char* body, int bodyLength,
                             const char* type, double timeoutMs, double maxBytes), {
    var t = Module.hbFetches || (Module.hbFetches = {});
    var job = t[id] = {done: false};
    var finish = function(error, status, bytes, message, finalUrl) {
        if (job.done) return;
        job.done = true;
        job.error = error; job.status = status; job.bytes = bytes; job.message = message; job.url = finalUrl;
    };
    var abort = typeof AbortController === "function" ? new AbortController() : null;
    var timer = setTimeout(function() {
        finish(4, 0, null, "no answer within " + timeoutMs + " ms", "");
        if (abort) abort.abort();
    }, timeoutMs);
    var init = {method: post ? "POST" : "GET", redirect: post ? "manual" : "follow", credentials: "omit",
                signal: abort ? abort.signal : undefined};
    if (post) {
        init.body = HEAPU8.slice(body, body + bodyLength);
        init.headers = {"Content-Type": UTF8ToString(type)};
    }
    fetch(UTF8ToString(url), init).then(function(response) {
        if (response.type === "opaqueredirect") {
            clearTimeout(timer);
            finish(9, 0, null, "answered with a redirect, which a POST does not follow", "");
            return;
        }
        var length = +response.headers.get("Content-Length");
        if (length > maxBytes) {
            clearTimeout(timer);
            finish(5, response.status, null, "", response.url);
            if (abort) abort.abort();
            return;
        }
        return response.arrayBuffer().then(function(buffer) {
            clearTimeout(timer);
            if (buffer.byteLength > maxBytes) finish(5, response.status, null, "", response.url);
            else finish(0, response.status, new Uint8Array(buffer), "", response.url);
        });
    }).catch(function(e) {
        clearTimeout(timer);
        finish(3, 0, null, String(e), "");
    });
});

// 0 while running; then 1, with the error kind, status and body length written out.
EM_JS(int, hb_fetch_poll, (double id, int* error, int* status, int* length), {
    var job = Module.hbFetches && Module.hbFetches[id];
    if (!job || !job.done) return 0;
    HEAP32[error >> 2] = job.error;
    HEAP32[status >> 2] = job.status;
    HEAP32[length >> 2] = job.bytes ? job.bytes.length : 0;
    return 1;
});

// Copies the body out, and the message and final address (each at most `cap` bytes);
// forgets the transfer.
EM_JS(void, hb_fetch_take, (double id, char* body, char* message, char* finalUrl, int cap), {
    var job = Module.hbFetches[id];
    if (job.bytes) HEAPU8.set(job.bytes, body);
    stringToUTF8(job.message || "", message, cap);
    stringToUTF8(job.url || "", finalUrl, cap);
    delete Module.hbFetches[id];
});

// The origin by the browser's own URL parser (scheme, host, port or its default).
EM_JS(int, hb_url_origin, (const char* url, char* scheme, char* host, int cap, int* port), {
    var u;
    try { u = new URL(UTF8ToString(url)); } catch (e) { return 0; }
    var s = u.protocol.replace(/:$/, "").toLowerCase();
    var p = u.port ? +u.port : (s === "https" ? 443 : s === "http" ? 80 : 0);
    stringToUTF8(s, scheme, cap);
    stringToUTF8(u.hostname.toLowerCase(), host, cap);
    HEAP32[port >> 2] = p;
    return 1;
});
// clang-format on

namespace hb {

bool urlOrigin(const std::string& url, UrlOrigin& out) {
    constexpr int kCap = 512;
    std::vector<char> scheme(kCap), host(kCap);
    int port = 0;
    if (!hb_url_origin(url.c_str(), scheme.data(), host.data(), kCap, &port)) return false;
    out.scheme = scheme.data();
    out.host = host.data();
    out.port = port;
    return true;
}

namespace {

// The page's numbers for the outcomes (hb_fetch_start).
static_assert(int(HttpError::Connect) == 3 && int(HttpError::Timeout) == 4 && int(HttpError::TooLarge) == 5 &&
              int(HttpError::Network) == 9);

bool webAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class FetchHttpBackend final : public HttpBackend {
public:
    void submit(std::uint64_t id, HttpJob job) override {
        if (!webAddress(job.url)) {
            HttpResult r;
            r.error = HttpError::BadUrl;
            r.message = "not an http or https address: " + job.url;
            refused_.emplace_back(id, std::move(r));
            return;
        }
        const bool post = job.kind == HttpJob::Kind::Post;
        hb_fetch_start(double(id), job.url.c_str(), post, job.body.data(), int(job.body.size()),
                       job.contentType.c_str(), double(job.limits.totalTimeoutMs), double(job.limits.maxBodyBytes));
        running_.emplace_back(id, std::move(job));
    }

    void collect(std::vector<std::pair<std::uint64_t, HttpResult>>& out) override {
        for (auto& r : refused_) out.push_back(std::move(r));
        refused_.clear();
        for (std::size_t i = 0; i < running_.size();) {
            int error = 0, status = 0, length = 0;
            const double id = double(running_[i].first);
            if (!hb_fetch_poll(id, &error, &status, &length)) {
                ++i;
                continue;
            }
            constexpr int kCap = 1024;
            HttpResult r;
            r.body.resize(std::size_t(length));
            std::vector<char> message(kCap), finalUrl(kCap);
            hb_fetch_take(id, r.body.data(), message.data(), finalUrl.data(), kCap);
            const HttpJob& job = running_[i].second;
            r.error = HttpError(error);
            r.status = status;
            r.message = message.data();
            std::string why;
            if (r.error == HttpError::TooLarge) {
                r.message = "the body is over the " + std::to_string(job.limits.maxBodyBytes) + " byte cap";
                r.body.clear();
            } else if (r.error == HttpError::None && finalUrl[0] && job.url != finalUrl.data() &&
                       !Http::redirectAllowed(job.url, finalUrl.data(), why)) {
                r = HttpResult{};
                r.error = HttpError::RedirectRefused;
                r.message = "refused the redirect from " + job.url + " to " + finalUrl.data() + ": " + why;
            } else if (r.error == HttpError::None && job.kind == HttpJob::Kind::Image && r.ok()) {
                decodeIcon(r, job.limits);
            }
            out.emplace_back(running_[i].first, std::move(r));
            running_.erase(running_.begin() + std::ptrdiff_t(i));
        }
    }

    const char* name() const override { return "fetch"; }

private:
    std::vector<std::pair<std::uint64_t, HttpJob>> running_;
    std::vector<std::pair<std::uint64_t, HttpResult>> refused_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeFetchHttpBackend() { return std::make_unique<FetchHttpBackend>(); }

}  // namespace hb
