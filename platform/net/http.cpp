/*
 * Gives each web request an id and a shared state, and fills that state in on a later frame.
 * submit() files the state under its id in waiting_, then passes the job to the backend or, for an
 * unusable address, puts a ready-made failure in refused_. At frame start deliver() gathers both
 * kinds of result and writes each into the state that the caller's handle also points to. The null
 * backend takes the same path, so its failures arrive as late as real results would.
 */
#include "platform/net/http.h"

#include "platform/core/world.h"

namespace hb {

const char* httpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::Offline:
            return "offline";
        case HttpError::BadUrl:
            return "bad address";
        case HttpError::Connect:
            return "no connection";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::TooLarge:
            return "body too large";
        case HttpError::TooManyRedirects:
            return "too many redirects";
        case HttpError::RedirectRefused:
            return "redirect refused";
        case HttpError::Tls:
            return "TLS failure";
        case HttpError::Network:
            return "network failure";
        case HttpError::Decode:
            return "image not decodable";
        case HttpError::Cancelled:
            return "cancelled";
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a name; only a
    // value outside the enum gets here.
    return "unknown";
}

namespace {

class NullHttpBackend : public HttpBackend {
public:
    void submit(std::uint64_t id, HttpJob job) override {
        HttpResult r;
        r.error = HttpError::Offline;
        r.message = "no network backend: " + job.url + " not requested";
        // The failure is held until collect(), so a handle is never already done when submit()
        // returns it.
        done_.emplace_back(id, std::move(r));
    }
    void collect(std::vector<std::pair<std::uint64_t, HttpResult>>& out) override {
        for (auto& d : done_) out.push_back(std::move(d));
        done_.clear();
    }
    const char* name() const override { return "null"; }

private:
    std::vector<std::pair<std::uint64_t, HttpResult>> done_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeNullHttpBackend() { return std::make_unique<NullHttpBackend>(); }

Http::Http(World& world, std::unique_ptr<HttpBackend> backend) : backend_(std::move(backend)) {
    // backend_ is dereferenced without a check elsewhere, so a null argument is replaced here.
    if (!backend_) backend_ = makeNullHttpBackend();
    world.addHook(FramePhase::FrameStart, [this] {
        if (!waiting_.empty()) deliver();
    });
}

Http::~Http() {
    // Requests still waiting end as cancelled, so no routine waits on them for ever.
    for (auto& [id, state] : waiting_) {
        // Handles share ownership of these states, so they can still read the result after this
        // object is gone.
        state->result.error = HttpError::Cancelled;
        state->result.message = "the network service shut down";
        state->done = true;
    }
}

bool Http::isWebUrl(const std::string& url) {
    std::size_t rest;
    if (url.rfind("http://", 0) == 0)
        rest = 7;
    else if (url.rfind("https://", 0) == 0)
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/' || url[rest] == ':') return false;
    // The unsigned type matters: as negative chars, UTF-8 bytes from 0x80 up would pass for
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

HttpRequest Http::get(const std::string& url, const HttpLimits& limits) {
    return submit({HttpJob::Kind::Text, url, {}, {}, limits});
}

HttpRequest Http::getImage(const std::string& url, const HttpLimits& limits) {
    return submit({HttpJob::Kind::Image, url, {}, {}, limits});
}

HttpRequest Http::post(const std::string& url, std::string body, std::string contentType, const HttpLimits& limits) {
    return submit({HttpJob::Kind::Post, url, std::move(body), std::move(contentType), limits});
}

HttpRequest Http::submit(HttpJob job) {
    HttpRequest request;
    request.state_ = std::make_shared<HttpRequest::State>();
    const std::uint64_t id = nextId_++;
    waiting_[id] = request.state_;
    if (!isWebUrl(job.url)) {
        HttpResult r;
        r.error = HttpError::BadUrl;
        r.message = "refused \"" + job.url + "\": only http and https addresses with a host";
        // Queued rather than set on the state, so a bad address also ends in deliver() and not
        // inside the call.
        refused_.emplace_back(id, std::move(r));
    } else {
        backend_->submit(id, std::move(job));
    }
    return request;
}

void Http::deliver() {
    // collect() appends, so last frame's entries must go first; keeping the vector as a member
    // reuses its storage.
    finished_.clear();
    backend_->collect(finished_);
    for (auto& r : refused_) finished_.push_back(std::move(r));
    refused_.clear();
    for (auto& [id, result] : finished_) {
        auto it = waiting_.find(id);
        // A result whose id is no longer waiting is dropped.
        if (it == waiting_.end()) continue;
        it->second->result = std::move(result);
        it->second->done = true;
        // Ends only the service's share of the state; a caller's handle keeps the result alive.
        waiting_.erase(it);
    }
}

}  // namespace hb
