/*
 * Reduces the engine's current state to one printable line by feeding three sources into a single
 * running hash: body paths and poses, the preferences file's raw bytes, then the analytics events.
 * Each byte is mixed into the result of those before it, so the order of these steps is part of
 * the digest.
 */
#include "app/run_digest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/read_limits.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"

namespace hb::app {

namespace {

// FNV-1a, 64 bits: small, and the same on every machine.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("", 1);  // a separator, so that "ab","c" differs from "a","bc"
    }
    // Hashes the bit patterns with no tolerance: even 0.0 and -0.0 give different digests.
    void floats(const float* f, std::size_t n) { bytes(f, n * sizeof(float)); }
};

}  // namespace

std::string runDigest(Engine& engine) {
    Fnv fnv;
    struct Body {
        std::string path;
        float pose[7];
    };
    std::vector<Body> bodies;
    for (Rigidbody* rb : engine.world().findObjectsOfType<Rigidbody>(true)) {
        const Transform& t = rb->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        bodies.push_back({rb->gameObject().path(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z}});
    }
    // Sorting by path keeps the order in which the world lists its bodies out of the hash.
    std::sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.path < b.path; });
    for (const Body& b : bodies) {
        fnv.text(b.path);
        fnv.floats(b.pose, 7);
    }
    std::string saved;
    if (!engine.prefs().file().empty()) {
        // Unreadable, it counts as nothing saved (the preferences have said why).
        (void)readRegularFile(engine.prefs().file(), Preferences::kMaxFileBytes, saved);
    }
    fnv.text(saved);
    // Events are hashed in list order, so the same events in another order change the digest.
    for (const AnalyticsEvent& e : engine.analytics().events()) {
        fnv.text(e.name);
        for (const auto& [k, v] : e.parameters) {
            fnv.text(k);
            fnv.text(v);
        }
    }
    // With 64-bit sizes of 20 digits each, the text needs at most 124 characters plus the
    // terminator, so it fits.
    char buf[160];
    std::snprintf(buf, sizeof buf, "digest %016" PRIx64 " (%zu bodies, %zu bytes of saved keys, %zu events)", fnv.h,
                  bodies.size(), saved.size(), engine.analytics().events().size());
    return buf;
}

}  // namespace hb::app
