// Helpers of the network tests: an HTTP server on 127.0.0.1 (cpp-httplib, on a port the
// system picks) that counts the requests of each path, an engine that makes real
// requests on a held wall clock, and frame loops bounded by a frame count that move that
// clock at a window's pace unless told otherwise.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stb/stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/services/device.h"
#include "tests/platform/test_support.h"

namespace hb::test {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return server_; }
    // Binds and serves; the routes must be set before.
    void start() {
        // Counted as the request arrives, before its answer leaves: a client that has its
        // answer always finds it counted.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // One request per connection: retries are new connections, and stop() need not
        // wait for a kept-alive one to time out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server_.is_running());
    }
    void stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Requests received for `path` so far.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// A port nothing listens on: bound without listening, then closed again.
inline int unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

inline EngineOptions networkOptions(const std::filesystem::path& dataDir = {}) {
    EngineOptions o = quietOptions(dataDir);
    o.network = EngineOptions::Network::Curl;
    o.reachability = Reachability::ReachableViaLocalAreaNetwork;
    o.heldWallClock = true;
    return o;
}

// One frame; the wall clock moves by `wall` seconds with it (a window's pace by default:
// one frame step).
inline void frameAt(Engine& engine, double wall) {
    engine.wallClock().advance(wall);
    engine.runFrames(1);
}

// Steps frames until `done()` or `maxFrames`; while requests are in flight it gives the
// network thread a moment between frames. True when `done()` became true.
inline bool stepUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (engine.http().pending() > 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
        frameAt(engine, engine.frameDelta());
    }
    return done();
}

// Steps `seconds` of frames (fixed delta), letting in-flight requests finish on the way.
// `framesPerWallSecond` is the pace: a window's (60, the frame step's) by default; a
// headless run that steps as fast as it can makes thousands a second.
inline void stepSeconds(Engine& engine, double seconds, double framesPerWallSecond = 0) {
    const int frames = int(seconds / engine.frameDelta() + 0.5);
    const double wall = framesPerWallSecond > 0 ? 1 / framesPerWallSecond : engine.frameDelta();
    for (int i = 0; i < frames; ++i) {
        for (int wait = 0; wait < 200 && engine.http().pending() > 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::microseconds(250));
            engine.http().deliver();
        }
        frameAt(engine, wall);
    }
}

inline std::string pngBytes(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), std::size_t(size));
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

inline std::string jpegBytes(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3, 128);
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), std::size_t(size));
        },
        &out, width, height, 3, pixels.data(), 90);
    return out;
}

// A PNG signature and header that claim `width` x `height`, with no picture behind them.
inline std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
    };
    be32(13);
    s += "IHDR";
    be32(width);
    be32(height);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    // The chunk's checksum covers its type and data; a decoder checks it before the sides.
    be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17)));
    return s;
}

}  // namespace hb::test
