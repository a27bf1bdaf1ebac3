// Http — web requests that never block the frame.
//
// get(), getImage() and post() return at once with a request handle; the transfer runs
// off the main thread (libcurl's multi interface on one worker thread; in a browser
// page, the page's asynchronous fetch) and its result is
// handed over on the main thread at the start of a later frame, never inside the call.
// A routine waits for it with `co_await waitFor(request)`.
//
// Every request has a connect time-out and a whole-request time-out (across its
// redirects), a cap on the body size, TLS verified, and only http and https. A GET
// follows at most a few redirects, each only on the same host and port (an http address
// may move to https on the standard ports), never from https to http: a list server, or
// anyone on its path, cannot point the game at another machine or a local service. A
// POST follows none (its 3xx is its result). Images are decoded on the worker, refused above a pixel cap before any
// pixel is decoded. Every failure is a result with a kind and a readable message: no
// exception, no hang. The null backend (headless tests that need no server, --offline)
// ends every request with Offline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/routine.h"

namespace hb {

class World;

enum class HttpError {
    None = 0,          // a response arrived (any status; check `status`)
    Offline,           // the null backend, or no network
    BadUrl,            // not an http or https address, or malformed
    Connect,           // no connection (refused, unreachable, name not found)
    Timeout,           // the connect or whole-request time-out passed
    TooLarge,          // the body is over the cap
    TooManyRedirects,  // more redirects than allowed
    RedirectRefused,   // a redirect to another host or port, or from https to http
    Tls,               // the certificate or TLS handshake failed
    Network,           // any other transfer failure
    Decode,            // an image that cannot be decoded, or over the pixel cap
    Cancelled,         // the service shut down first
};
const char* httpErrorName(HttpError error);

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBodyBytes = 1 << 20;  // 1 MiB
    long maxRedirects = 3;
    // Images only: larger pictures are refused before decoding.
    int maxImageWidth = 512;
    int maxImageHeight = 512;
};

struct HttpImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
};

struct HttpResult {
    HttpError error = HttpError::None;
    long status = 0;                   // the final HTTP status when error is None
    std::string body;                  // text requests and posts
    std::shared_ptr<HttpImage> image;  // image requests that decoded
    std::string message;               // empty on success; otherwise what went wrong
    // A response arrived with a 2xx status (and, for images, decoded).
    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

struct HttpJob {
    enum class Kind { Text, Image, Post };
    Kind kind = Kind::Text;
    std::string url;
    std::string body;         // Post
    std::string contentType;  // Post
    HttpLimits limits;
};

// One request as its caller sees it. Copies share the same request.
class HttpRequest {
public:
    HttpRequest() = default;
    bool valid() const { return state_ != nullptr; }
    bool done() const { return state_ && state_->done; }
    // Valid once done().
    const HttpResult& result() const { return state_->result; }

private:
    friend class Http;
    struct State {
        bool done = false;
        HttpResult result;
    };
    std::shared_ptr<State> state_;
};

inline detail::WaitAwaiter waitFor(HttpRequest request) {
    return waitUntil([request] { return !request.valid() || request.done(); });
}

// Where transfers happen. submit() and collect() are called on the main thread.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void submit(std::uint64_t id, HttpJob job) = 0;
    // Moves the results finished since the last call into `out`.
    virtual void collect(std::vector<std::pair<std::uint64_t, HttpResult>>& out) = 0;
    virtual const char* name() const = 0;
};

std::unique_ptr<HttpBackend> makeNullHttpBackend();
// libcurl on a worker thread, opened and started at the first request (a run that asks
// for nothing never loads it); falls back to the null backend (with one error line) when
// libcurl is missing or cannot start, so requests end as Offline.
std::unique_ptr<HttpBackend> makeCurlHttpBackend(Log& log);
// The browser's fetch, in the web build (where there is no libcurl).
std::unique_ptr<HttpBackend> makeFetchHttpBackend();

class Http {
public:
    Http(World& world, std::unique_ptr<HttpBackend> backend);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    HttpRequest get(const std::string& url, const HttpLimits& limits = {});
    HttpRequest getImage(const std::string& url, const HttpLimits& limits = {});
    HttpRequest post(const std::string& url, std::string body, std::string contentType, const HttpLimits& limits = {});
    HttpRequest submit(HttpJob job);

    // Hands finished results to their requests (the engine calls it at frame start).
    void deliver();
    // Requests sent and not yet delivered.
    std::size_t pending() const { return waiting_.size(); }
    // Every request made since start (for tests counting attempts).
    std::uint64_t requestCount() const { return nextId_ - 1; }
    const char* backendName() const { return backend_->name(); }

    // True for an http:// or https:// address with a host and no spaces or control characters.
    static bool isWebUrl(const std::string& url);
    // Whether a request for `from` may follow a redirect to `to` (both absolute): the
    // same host (names compared without case) and port, or http to https from port 80 to
    // 443 on the same host; never https to http. False with `why` otherwise.
    static bool redirectAllowed(const std::string& from, const std::string& to, std::string& why);

private:
    std::unique_ptr<HttpBackend> backend_;
    std::unordered_map<std::uint64_t, std::shared_ptr<HttpRequest::State>> waiting_;
    std::vector<std::pair<std::uint64_t, HttpResult>> finished_;
    std::vector<std::pair<std::uint64_t, HttpResult>> refused_;
    std::uint64_t nextId_ = 1;
};

}  // namespace hb
