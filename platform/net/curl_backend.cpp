// The libcurl backend: one worker thread drives a multi handle; the main thread only
// hands jobs over and takes results back, both under one mutex. libcurl (and its chain of
// TLS, Kerberos, LDAP…) is opened at the first request, not at start.
#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/core/dynamic_library.h"
#include "platform/image/image.h"
#include "platform/net/http.h"
#include "platform/net/http_rules.h"

namespace hb {

namespace {

// clang-format off
#define HB_CURL_FUNCTIONS(X) \
    X(curl_global_init) \
    X(curl_multi_init) \
    X(curl_multi_setopt) \
    X(curl_multi_wakeup) \
    X(curl_multi_cleanup) \
    X(curl_multi_perform) \
    X(curl_multi_info_read) \
    X(curl_multi_poll) \
    X(curl_multi_add_handle) \
    X(curl_multi_remove_handle) \
    X(curl_easy_init) \
    X(curl_easy_setopt) \
    X(curl_easy_getinfo) \
    X(curl_easy_cleanup) \
    X(curl_easy_strerror) \
    X(curl_slist_append) \
    X(curl_slist_free_all) \
    X(curl_url) \
    X(curl_url_set) \
    X(curl_url_get) \
    X(curl_url_cleanup) \
    X(curl_free)
// clang-format on
HB_CURL_FUNCTIONS(HB_LIBRARY_FUNCTION)

bool bindCurl(std::string& error) { return HB_BIND_LIBRARY("libcurl.so.4", HB_CURL_FUNCTIONS, error); }

// Used twice: run() starts no more transfers than this, and open() gives curl's multi handle the
// same number as its connection cap.
constexpr int kMaxParallel = 6;

using Clock = std::chrono::steady_clock;

// One request from start() to finish(), across all its redirect hops. curl keeps raw pointers into
// it (the private pointer, the write target, the error buffer, the POST body), so it lives on the
// heap and its address stays the same while active_ grows or shrinks.
struct Transfer {
    std::uint64_t id = 0;
    HttpJob job;
    // Set once in start() and not reset by a redirect, so the total time-out covers all hops
    // together.
    Clock::time_point started;
    long redirects = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// curl calls this for each piece of the body. With a cap of 1000 bytes and 900 held, a piece of
// 100 is kept, while one of 200 would make 1100 and ends the transfer.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->job.limits.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

HttpError errorOf(CURLcode code, const Transfer& t) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_WRITE_ERROR:
            // Returning 0 from writeBody reaches curl as a write error, the same code as any other
            // failed write; the flag tells the cap apart from the rest.
            return t.tooLarge ? HttpError::TooLarge : HttpError::Network;
        // curl gives this one code for both the connect time-out and the whole-request one.
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Connect;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpError::TooManyRedirects;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::BadUrl;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return HttpError::Tls;
        default:
            return HttpError::Network;
    }
}

bool isRedirect(long status) {
    // Other 3xx answers, such as 304, name no new place to fetch from and are handed over as
    // ordinary results.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Started at the first request; its worker opens libcurl, so that neither the start of
// the game nor the frame that asks waits for the library and its chain to load.
class CurlHttpBackend : public HttpBackend {
public:
    explicit CurlHttpBackend(Log& log) : log_(log) {}
    ~CurlHttpBackend() override {
        // The worker starts with the first submit(); without one there is no thread to join and no
        // multi handle to free.
        if (!worker_.joinable()) return;
        {
            std::lock_guard lock(mutex_);  // a worker waiting for jobs cannot miss it
            stop_ = true;
        }
        // The worker sleeps in one of two places: in curl_multi_poll once the multi handle exists,
        // or on wake_ when libcurl could not be opened. Both are woken, here and in submit().
        if (ready_) curl_multi_wakeup(multi_);
        wake_.notify_all();
        // The join comes before active_ and multi_ are touched, since the worker uses them without
        // a lock. The easy handles are then released before the multi handle they belong to.
        worker_.join();
        for (auto& t : active_) release(*t);
        if (multi_) curl_multi_cleanup(multi_);
    }

    void submit(std::uint64_t id, HttpJob job) override {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back({id, std::move(job)});
        }
        // The job is queued before the thread starts, so the worker finds it on its first pass.
        // Later calls find the thread joinable and only wake it.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        if (ready_) curl_multi_wakeup(multi_);
        wake_.notify_all();
    }
    void collect(std::vector<std::pair<std::uint64_t, HttpResult>>& out) override {
        std::lock_guard lock(mutex_);
        // The worker leaves the reason here instead of logging it, so log_ is used only by the
        // thread that calls collect(). Clearing it keeps the error to one line, however many
        // requests fail.
        if (!failure_.empty()) {
            log_.error("network: " + failure_ + "; web requests will fail as offline");
            failure_.clear();
        }
        for (auto& d : done_) out.push_back(std::move(d));
        done_.clear();
    }
    const char* name() const override { return "curl"; }

private:
    // libcurl opened and a multi handle made; false with `error` otherwise.
    bool open(std::string& error) {
        if (!bindCurl(error)) return false;
        // The static runs curl's global set-up once per process and keeps its code, so a later
        // backend sees the same success or failure without repeating it.
        static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = global == CURLE_OK ? curl_multi_init() : nullptr;
        if (!multi_) {
            error = "libcurl could not start";
            return false;
        }
        // curl_multi_setopt takes variable arguments and reads a long for this option, hence the
        // cast.
        curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(kMaxParallel));
        return true;
    }

    // Without libcurl every request ends as offline, as with the null backend.
    void refuseAll(const std::string& why) {
        std::unique_lock lock(mutex_);
        failure_ = why;
        while (!stop_) {
            for (auto& [id, job] : incoming_) {
                HttpResult r;
                r.error = HttpError::Offline;
                r.message = "no network: " + why;
                done_.emplace_back(id, std::move(r));
            }
            incoming_.clear();
            // The wait gives up the mutex while asleep, so submit() and collect() can get in. The
            // condition is checked before sleeping, so a job queued earlier is not missed.
            wake_.wait(lock, [this] { return stop_ || !incoming_.empty(); });
        }
    }

    void run() {
        std::string error;
        if (!open(error)) {
            refuseAll(error);
            return;
        }
        // Set only after multi_ is assigned: other threads read multi_ for a wake-up only when
        // they see this flag.
        ready_ = true;
        std::vector<std::pair<std::uint64_t, HttpJob>> queued;
        while (!stop_) {
            {
                // The lock covers only the move into the worker's own list, so submit() and
                // collect() never wait for network work.
                std::lock_guard lock(mutex_);
                for (auto& j : incoming_) queued.push_back(std::move(j));
                incoming_.clear();
            }
            // Start what fits; the rest waits its turn, so a long list cannot open
            // hundreds of transfers at once.
            std::size_t started = 0;
            // With ten jobs and nothing running, six start and four stay queued, oldest first;
            // each finished transfer frees a place for a later pass. A job that fails inside
            // start() takes no place, so the loop goes on to the next.
            while (started < queued.size() && active_.size() < std::size_t(kMaxParallel)) {
                start(queued[started].first, std::move(queued[started].second));
                ++started;
            }
            queued.erase(queued.begin(), queued.begin() + long(started));

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message is valid only until its handle is removed from the multi handle,
                // which finish() does, so its handle and code are passed as values and msg is not
                // read afterwards.
                finish(msg->easy_handle, msg->data.result);
            }
            // Sleeps until there is traffic, a wake-up or 200 ms have passed. A wake-up sent just
            // before the call still counts, so a job queued after the move above does not wait out
            // the full time.
            curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
        }
        // These jobs were taken over but never started. Transfers already started are in active_,
        // which the destructor releases after the join.
        for (auto& [id, job] : queued) {
            HttpResult r;
            r.error = HttpError::Cancelled;
            r.message = "the network service shut down";
            std::lock_guard lock(mutex_);
            done_.emplace_back(id, std::move(r));
        }
    }

    void start(std::uint64_t id, HttpJob job) {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        // The job moves into the Transfer before any option is set, because the limits and the
        // POST body below are used from there.
        t->job = std::move(job);
        CURL* e = curl_easy_init();
        if (!e) {
            HttpResult r;
            r.error = HttpError::Network;
            r.message = "curl could not start a transfer";
            std::lock_guard lock(mutex_);
            done_.emplace_back(id, std::move(r));
            return;
        }
        t->easy = e;
        t->started = Clock::now();
        const HttpLimits& l = t->job.limits;
        curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        // Keeps curl from using signals for its time-outs, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
        // Refuses a body whose announced length is over the cap before reading it; writeBody
        // catches one that announces no length.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(l.maxBodyBytes));
        // Redirects are followed here, one checked hop at a time (see follow()), never by
        // curl, which would go to any host.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // A proxy from the environment must not see (or break) loopback traffic.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Hushabye");
        if (t->job.kind == HttpJob::Kind::Post) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->job.body.size()));
            // curl does not copy this body: it must stay unchanged in the job until the transfer
            // ends. The explicit size lets it contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->job.body.c_str());
            const std::string type =
                "Content-Type: " + (t->job.contentType.empty() ? "application/octet-stream" : t->job.contentType);
            t->headers = curl_slist_append(nullptr, type.c_str());
            // A header name with nothing after the colon removes that header. Otherwise curl may
            // send "Expect: 100-continue" with a larger body and pause for the server's go-ahead.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        curl_multi_add_handle(multi_, e);
        active_.push_back(std::move(t));
    }

    // A GET answered with a redirect goes on to its target when the hop is allowed: true
    // when the transfer was started again; false with `r` set to the refusal otherwise,
    // or left alone when there is nothing to follow (the 3xx is then the result).
    bool follow(Transfer& t, long status, HttpResult& r) {
        if (t.job.kind == HttpJob::Kind::Post || !isRedirect(status)) return false;
        char* location = nullptr;
        // curl resolves a relative Location against the current address, so this is absolute. It
        // is null when the answer had no such header.
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
        if (!location || !*location) return false;
        // The text belongs to the easy handle, so it is copied before the handle is used again.
        const std::string to = location;
        std::string why;
        // With a limit of 3, the hops made at counts 0, 1 and 2 go through and a fourth redirect
        // is refused.
        if (t.redirects >= t.job.limits.maxRedirects) {
            r.error = HttpError::TooManyRedirects;
            r.message =
                "more than " + std::to_string(t.job.limits.maxRedirects) + " redirects (the last to " + to + ")";
            return false;
        }
        if (!Http::isWebUrl(to)) {
            r.error = HttpError::BadUrl;
            r.message = "refused the redirect from " + t.job.url + " to \"" + to + "\": only http and https";
            return false;
        }
        // job.url is the address of the current hop, updated below, so each hop is judged against
        // the one before it and not against the first address.
        if (!Http::redirectAllowed(t.job.url, to, why)) {
            r.error = HttpError::RedirectRefused;
            r.message = "refused the redirect from " + t.job.url + " to " + to + ": " + why;
            return false;
        }
        const long left = t.job.limits.totalTimeoutMs -
                          long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.started).count());
        // Must end here, because curl reads a time-out of 0 as no limit. With 10000 ms allowed and
        // 4000 gone, the next hop gets 6000.
        if (left <= 0) {
            r.error = HttpError::Timeout;
            r.message = "the whole-request time-out passed on the way to " + to;
            return false;
        }
        ++t.redirects;
        t.job.url = to;
        // Drops the redirect's own body, which would otherwise stand before the real answer and
        // count towards its cap.
        t.body.clear();
        t.tooLarge = false;
        t.errorText[0] = 0;
        // A finished handle runs again only after being removed from the multi handle and added
        // back. The Transfer stays in active_, so it keeps its place among the parallel ones.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_setopt(t.easy, CURLOPT_URL, t.job.url.c_str());
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, left);
        curl_multi_add_handle(multi_, t.easy);
        return true;
    }

    void finish(CURL* easy, CURLcode code) {
        Transfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        HttpResult r;
        r.error = errorOf(code, *t);
        long status = 0;
        if (r.error == HttpError::None) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // On true the transfer is running again, so no result is stored yet. On false, r may
            // now hold a refusal, which is why the error is tested again below.
            if (follow(*t, status, r)) return;
        }
        if (r.error == HttpError::None) {
            // Any answer that arrived whole counts as no error here, including a 404 or a redirect
            // that was not followed; the caller tells them apart by status.
            r.status = status;
            r.body = std::move(t->body);
            // Only a 2xx body is decoded as an image, since an error answer usually carries a page
            // of text.
            if (t->job.kind == HttpJob::Kind::Image && r.status >= 200 && r.status < 300) decodeIcon(r, t->job.limits);
        } else if (r.error == HttpError::TooLarge) {
            r.message = "the body is over the " + std::to_string(t->job.limits.maxBodyBytes) + " byte cap";
        } else if (r.message.empty()) {
            r.message = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
        }
        // Copied out because erasing the entry below destroys the Transfer.
        const std::uint64_t id = t->id;
        for (auto it = active_.begin(); it != active_.end(); ++it)
            if (it->get() == t) {
                release(*t);
                active_.erase(it);
                break;
            }
        std::lock_guard lock(mutex_);
        done_.emplace_back(id, std::move(r));
    }

    void release(Transfer& t) {
        // The order matters: the handle leaves the multi handle before it is freed, and the header
        // list, which curl does not copy, goes last.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    Log& log_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    // Atomic because the worker's main loop reads it without the mutex.
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};  // multi_ made: the worker can be woken through it
    std::mutex mutex_;
    std::condition_variable wake_;  // new jobs while libcurl cannot be opened
    std::string failure_;           // why libcurl cannot be opened, until the main thread logs it
    // Filled by submit() and emptied by the worker; done_ goes the other way, from the worker to
    // collect(). Both are touched only under mutex_.
    std::vector<std::pair<std::uint64_t, HttpJob>> incoming_;
    std::vector<std::pair<std::uint64_t, HttpResult>> done_;
    std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace

// The addresses of redirects are read with curl's own URL parser, as curl reads them.
bool urlOrigin(const std::string& url, UrlOrigin& out) {
    std::string error;
    if (!bindCurl(error)) return false;
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    // Once one part fails, ok stays false and the later parts are skipped. curl_free accepts the
    // null pointer left in that case.
    auto part = [&](CURLUPart which, unsigned flags, std::string& into) {
        char* text = nullptr;
        if (ok && curl_url_get(u, which, &text, flags) == CURLUE_OK && text)
            into = text;
        else
            ok = false;
        curl_free(text);
    };
    std::string port;
    part(CURLUPART_SCHEME, 0, out.scheme);
    part(CURLUPART_HOST, 0, out.host);
    // The flag fills in the scheme's default port, so an https address without a port gives 443
    // and equals one that spells out :443.
    part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port);
    curl_url_cleanup(u);
    // On failure, out may already hold some of the parts, so it is meaningful only when the
    // function returns true.
    if (!ok) return false;
    // Schemes and host names ignore case, so both are lowered to compare equal. The cast is needed
    // because tolower is undefined for negative char values.
    for (char& c : out.scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : out.host) c = char(std::tolower(static_cast<unsigned char>(c)));
    out.port = std::strtol(port.c_str(), nullptr, 10);
    return true;
}

// Cheap to call: no thread starts and libcurl is not opened until the first submit(). The backend
// keeps a reference to log, which must outlive it.
std::unique_ptr<HttpBackend> makeCurlHttpBackend(Log& log) { return std::make_unique<CurlHttpBackend>(log); }

}  // namespace hb
