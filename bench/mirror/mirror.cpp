// The mirror workload: one physics scene run through the engine, as game code builds and
// drives it, and the same steps and rays on bare Bullet, so that the engine's own cost
// shows as a ratio.
//
// Scene: a static floor box 120×1×120 with its top at y = 0 (layer bit 2), 1,000 static
// 1 m cubes on a 40×25 grid (layer bit 1), 50 rigid spheres of radius 0.5 and mass 1
// (layer bit 4), a camera with a 70° field of view orbiting at radius 30 and height 15
// looking at the origin (moved in every frame's update, after that frame's step, to the
// angle frame·0.002 rad, frames counted from 1), one ray per physics step from the camera
// straight ahead, 1,000 long, against boxes and spheres (mask 5); 3,000 steps at 50 Hz,
// one step per frame, headless. Both halves hit 2,495 times, as the workload mirrored does.
//
// The two halves simulate the same scene to the last bit: the bare half builds its statics'
// broadphase tree as the engine does (balanced, at once; Bullet alone would insert them one
// by one, find and solve contact pairs in another order, and the rolling spheres' paths
// would part by fractions of a millimetre). Their rays hit the same box or sphere on every
// step; the points differ by rounding only (micrometres, a millimetre or two on grazing
// hits), since the engine's ray runs along the camera's forward axis and meets each shape
// in the shape's own frame, where the bare half normalises the camera's offset from the
// origin and meets boxes in world axes — so hit_y_sum agrees to about 0.01.
//
// Bare Bullet is configured as well as it goes: statics are bare broadphase proxies in that
// balanced tree (no per-step bounds update, not visited by the island passes), sleeping
// bodies are left alone; its bodies, shapes and damping are the engine's. Both halves run
// `--rounds` times (31 unless told), alternately; the best round of each is reported, and
// the median of each round's engine/bare ratio. On a shared machine five rounds gave best
// ratios from +4 % to +35 % for the same build; the best of 31 stays within about five
// points of itself, and the median of 31 paired ratios varies less.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_proxies.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSteps = 3000;
constexpr float kStep = 0.02f;
constexpr int kCubes = 1000;
constexpr int kSpheres = 50;
constexpr float kOrbitRate = 0.002f;

const Clock::time_point g_mainStart = Clock::now();

glm::vec3 cubeCentre(int i) { return {(float(i % 40) - 19.5f) * 2, 0.5f, (float(i / 40) - 12) * 2}; }
glm::vec3 sphereStart(int j) {
    return {(float(j % 10) - 4.5f) * 3 + 0.3f, 10 + 2 * float(j / 10), (float(j / 10) - 2) * 3 + 0.3f};
}
glm::vec3 cameraAt(int frame) {
    const float a = float(frame) * kOrbitRate;
    return {30 * std::sin(a), 15, 30 * std::cos(a)};
}

struct Outcome {
    int steps = 0;
    int frames = 0;
    int rayHits = 0;
    double hitYSum = 0;
    double sphereAvgY = 0;
    int spheresAsleep = 0;
    double usPerStep = 0;  // the whole frame: ray, step, camera
    double usPhysics = 0;  // the physics step alone
    double usRay = 0;
    double usInput = 0;  // engine: the input service's frame start, timed apart
    std::string line(const char* tag) const {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%s steps=%d frames=%d ray_hits=%d hit_y_sum=%.3f sphere_avg_y=%.4f spheres_asleep=%d", tag,
                      steps, frames, rayHits, hitYSum, sphereAvgY, spheresAsleep);
        return buf;
    }
};

// ------------------------------------------------------------------ the engine half

struct ProbeStats {
    int hits = 0;
    double hitYSum = 0;
    Clock::time_point rayStart, rayEnd;
    Clock::duration ray{0}, physics{0};
};
ProbeStats* g_probe = nullptr;

}  // namespace

namespace hb {

// Orbits the camera about the origin and keeps it looking there, once per frame.
class MirrorOrbit : public Component {
public:
    float radius = 30;
    float height = 15;
    float rate = kOrbitRate;  // radians per frame
    void update() override {
        const float a = float(world().time().frameCount()) * rate;  // frames count from 1
        transform().setPosition(glm::vec3(radius * std::sin(a), height, radius * std::cos(a)));
        transform().lookAt(glm::vec3(0));
    }
    static void reflect(TypeBuilder<MirrorOrbit>& t) {
        t.field("radius", &MirrorOrbit::radius).field("height", &MirrorOrbit::height).field("rate", &MirrorOrbit::rate);
    }
};

// Casts one ray per physics step straight ahead of its object.
class MirrorProbe : public Component {
public:
    float range = 1000;
    int layerMask = 5;
    void fixedUpdate() override {
        g_probe->rayStart = Clock::now();
        RaycastHit hit;
        if (engine().physics().raycast(transform().position(), transform().forward(), hit, range, layerMask)) {
            ++g_probe->hits;
            g_probe->hitYSum += hit.point.y;
        }
        g_probe->rayEnd = Clock::now();
        g_probe->ray += g_probe->rayEnd - g_probe->rayStart;
    }
    static void reflect(TypeBuilder<MirrorProbe>& t) {
        t.field("range", &MirrorProbe::range).field("layerMask", &MirrorProbe::layerMask);
    }
};

}  // namespace hb

namespace {

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}
std::string vec(const glm::vec3& v) { return "[" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + "]"; }

std::string sceneJson() {
    std::ostringstream s;
    s << R"({"objects": [)"
      << "\n";
    s << R"({"name": "Floor", "layer": 1, "position": [0, -0.5, 0], "components": [)"
      << R"({"type": "BoxCollider", "fields": {"size": [120, 1, 120]}}]},)"
      << "\n";
    for (int i = 0; i < kCubes; ++i)
        s << R"({"name": "Cube)" << i << R"(", "position": )" << vec(cubeCentre(i))
          << R"(, "components": [{"type": "BoxCollider"}]},)"
          << "\n";
    for (int j = 0; j < kSpheres; ++j)
        s << R"({"name": "Sphere)" << j << R"(", "layer": 2, "position": )" << vec(sphereStart(j))
          << R"(, "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}},)"
          << R"( {"type": "Rigidbody", "fields": {"mass": 1}}]},)"
          << "\n";
    s << R"({"name": "Camera", "tag": "MainCamera", "position": )" << vec(cameraAt(0)) << R"(, "components": [)"
      << R"({"type": "Camera", "fields": {"fieldOfView": 70}}, {"type": "MirrorOrbit"}, {"type": "MirrorProbe"}]})"
      << "\n]}";
    return s.str();
}

// Milliseconds from the start of this process (its start time in /proc, 10 ms ticks).
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    rest >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct FirstFrame {
    double fromProcessMs = -1;
    double fromMainMs = -1;
};

Outcome runEngine(FirstFrame* first) {
    hb::EngineOptions options;
    options.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
    options.echoLog = false;
    options.headless = true;
    options.reachability = hb::Reachability::NotReachable;
    auto engine = std::make_unique<hb::Engine>(options);
    hb::Registry::global().component<hb::MirrorOrbit>("MirrorOrbit");
    hb::Registry::global().component<hb::MirrorProbe>("MirrorProbe");
    const hb::BuildResult built = engine->sceneLoader().buildText(engine->world(), sceneJson(), "mirror.json");
    if (!built.ok) {
        for (const auto& e : built.errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
    ProbeStats probe;
    g_probe = &probe;
    hb::World& world = engine->world();
    world.addHook(hb::FramePhase::PhysicsStep, [&probe] { probe.physics += Clock::now() - probe.rayEnd; });
    Outcome out;
    const Clock::time_point t0 = Clock::now();
    for (int f = 0; f < kSteps; ++f) {
        world.step(kStep);
        if (f == 0 && first) {
            first->fromProcessMs = msSinceProcessStart();
            first->fromMainMs = std::chrono::duration<double, std::milli>(Clock::now() - g_mainStart).count();
        }
    }
    const Clock::duration total = Clock::now() - t0;
    out.steps = int(engine->physics().stepCount());
    out.frames = int(world.time().frameCount());
    out.rayHits = probe.hits;
    out.hitYSum = probe.hitYSum;
    for (int j = 0; j < kSpheres; ++j) {
        hb::GameObject* s = world.findByPath("Sphere" + std::to_string(j));
        out.sphereAvgY += s->transform().position().y;
        out.spheresAsleep += s->getComponent<hb::Rigidbody>()->isSleeping();
    }
    out.sphereAvgY /= kSpheres;
    out.usPerStep = us(total) / kSteps;
    out.usPhysics = us(probe.physics) / kSteps;
    out.usRay = us(probe.ray) / kSteps;
    // What every frame pays before anything of this workload runs.
    const Clock::time_point i0 = Clock::now();
    for (int f = 0; f < kSteps; ++f) engine->input().beginFrame();
    out.usInput = us(Clock::now() - i0) / kSteps;
    g_probe = nullptr;
    return out;
}

// ------------------------------------------------------------------ the bare half

// Bullet's own ray test (world.rayTest) is off by up to the collision margin (4 cm) and,
// on rays this long, reports hits where nothing is (points 100 m below the floor). The
// engine walks the broadphase and intersects each candidate shape exactly; the bare half
// does the same here, so that both halves (and the workload they mirror) hit the same
// cubes and spheres on the same steps.
struct ExactRay final : btBroadphaseRayCallback {
    btVector3 from, dir, point;
    int mask;
    bool found = false;
    ExactRay(const btVector3& a, const btVector3& b, int layerMask) : from(a), mask(layerMask) {
        dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = (b - a).length();
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & mask)) return true;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btVector3 o = from - obj->getWorldTransform().getOrigin();  // statics and spheres: no rotation to undo
        float t = -1;
        if (const auto* box = dynamic_cast<const btBoxShape*>(obj->getCollisionShape())) {
            const btVector3 h = box->getHalfExtentsWithMargin();
            float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
            for (int i = 0; i < 3 && enter <= exit; ++i) {
                if (std::abs(dir[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return true;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / dir[i], t2 = (h[i] - o[i]) / dir[i];
                if (t1 > t2) std::swap(t1, t2);
                enter = std::max(enter, t1);
                exit = std::min(exit, t2);
            }
            if (enter <= exit && enter >= 0) t = enter;
        } else if (const auto* sphere = dynamic_cast<const btSphereShape*>(obj->getCollisionShape())) {
            const float r = sphere->getRadius(), b = o.dot(dir), k = o.dot(o) - r * r;
            if (k >= 0 && b <= 0 && b * b - k >= 0) t = std::max(-b - std::sqrt(b * b - k), 0.0f);
        }
        if (t >= 0 && t <= m_lambda_max) {
            found = true;
            m_lambda_max = t;
            point = from + dir * t;
        }
        return true;
    }
};

// The engine's conversion of a drag (1/s) into Bullet's damping at one step.
float damping(float drag, float dt) { return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); }

Outcome runBare() {
    enum : int { Dynamic = 1, Static = 2, BoxLayer = 64, FloorLayer = 128, SphereLayer = 256 };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btBoxShape floorShape(btVector3(60, 0.5f, 60));
    btBoxShape cubeShape(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape sphereShape(0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<btDbvtProxy*> pending;
    auto addStatic = [&](btCollisionShape* shape, const glm::vec3& at, int layerBit) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        btVector3 mn, mx;
        shape->getAabb(o->getWorldTransform(), mn, mx);
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        const int group = Static | layerBit;
        btDbvtProxy* proxy = hb::detail::makeStaticProxy(broadphase, *o, mn - margin, mx + margin, group,
                                                         ~(Static | BoxLayer | FloorLayer));
        o->setBroadphaseHandle(proxy);
        pending.push_back(proxy);
        statics.push_back(std::move(o));
    };
    addStatic(&floorShape, glm::vec3(0, -0.5f, 0), FloorLayer);
    for (int i = 0; i < kCubes; ++i) addStatic(&cubeShape, cubeCentre(i), BoxLayer);
    std::vector<std::unique_ptr<btRigidBody>> spheres;
    btVector3 inertia;
    sphereShape.calculateLocalInertia(1, inertia);
    for (int j = 0; j < kSpheres; ++j) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphereShape, inertia);
        const glm::vec3 p = sphereStart(j);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto b = std::make_unique<btRigidBody>(info);
        b->setDamping(0, damping(0.05f, kStep));
        world.addRigidBody(b.get(), Dynamic | SphereLayer, -1);
        spheres.push_back(std::move(b));
    }
    hb::detail::settleStaticProxies(broadphase, pending);
    Outcome out;
    Clock::duration ray{0}, physics{0};
    glm::vec3 camera = cameraAt(0);
    const Clock::time_point t0 = Clock::now();
    for (int f = 0; f < kSteps; ++f) {
        const Clock::time_point r0 = Clock::now();
        const glm::vec3 dir = glm::normalize(-camera);
        const btVector3 from(camera.x, camera.y, camera.z);
        const btVector3 to = from + btVector3(dir.x, dir.y, dir.z) * 1000;
        ExactRay hit(from, to, BoxLayer | SphereLayer);
        broadphase.rayTest(from, to, hit);
        if (hit.found) {
            ++out.rayHits;
            out.hitYSum += hit.point.y();
        }
        const Clock::time_point s0 = Clock::now();
        world.stepSimulation(kStep, 0, kStep);
        const Clock::time_point s1 = Clock::now();
        ray += s0 - r0;
        physics += s1 - s0;
        camera = cameraAt(f + 1);  // moved in frame f + 1, after its step
        ++out.steps;
        ++out.frames;
    }
    const Clock::duration total = Clock::now() - t0;
    for (auto& b : spheres) {
        out.sphereAvgY += b->getWorldTransform().getOrigin().y();
        out.spheresAsleep += b->getActivationState() == ISLAND_SLEEPING;
    }
    out.sphereAvgY /= kSpheres;
    out.usPerStep = us(total) / kSteps;
    out.usPhysics = us(physics) / kSteps;
    out.usRay = us(ray) / kSteps;
    for (auto& b : spheres) world.removeRigidBody(b.get());
    for (auto& o : statics) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
        broadphase.destroyProxy(o->getBroadphaseHandle(), &dispatcher);
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 31;
    bool profileEngine = false;  // the engine half only, for a profiler
    bool profileBare = false;    // the bare half only, to hold the engine's profile against
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--engine-only") == 0)
            profileEngine = true;
        else if (std::strcmp(argv[i], "--bare-only") == 0)
            profileBare = true;
        else {
            std::fprintf(stderr, "usage: mirror [--rounds N] [--engine-only | --bare-only]\n");
            return 2;
        }
    }
    if (profileEngine) {
        for (int r = 0; r < rounds; ++r) std::printf("engine: %.2f us/step\n", runEngine(nullptr).usPerStep);
        return 0;
    }
    if (profileBare) {
        for (int r = 0; r < rounds; ++r) std::printf("bare: %.2f us/step\n", runBare().usPerStep);
        return 0;
    }
    FirstFrame first;
    std::vector<Outcome> engine, bare;
    double rssAfterEngine = 0;
    for (int r = 0; r < rounds; ++r) {
        engine.push_back(runEngine(r == 0 ? &first : nullptr));
        if (r == 0) rssAfterEngine = peakRssMiB();
        bare.push_back(runBare());
    }
    auto best = [](const std::vector<Outcome>& v, double Outcome::*field) {
        double b = v[0].*field;
        for (const Outcome& o : v) b = std::min(b, o.*field);
        return b;
    };
    auto middle = [](const std::vector<Outcome>& v, double Outcome::*field) {
        std::vector<double> x;
        for (const Outcome& o : v) x.push_back(o.*field);
        return median(x);
    };
    const Outcome& e = engine.front();
    const Outcome& b = bare.front();
    std::printf("%s\n", e.line("RESULT").c_str());
    for (const Outcome& o : engine)
        if (o.line("") != e.line("")) std::printf("warning: engine rounds differ: %s\n", o.line("").c_str());
    const double eStep = best(engine, &Outcome::usPerStep), bStep = best(bare, &Outcome::usPerStep);
    const double ePhys = best(engine, &Outcome::usPhysics), bPhys = best(bare, &Outcome::usPhysics);
    std::printf(
        "engine: %.2f us/step (best of %d, median %.2f); physics step %.2f us, ray %.2f us, input frame start %.2f "
        "us\n",
        eStep, rounds, middle(engine, &Outcome::usPerStep), ePhys, best(engine, &Outcome::usRay),
        best(engine, &Outcome::usInput));
    std::printf("first frame: %.1f ms after process start (%.1f ms after main)\n", first.fromProcessMs,
                first.fromMainMs);
    std::printf("peak RSS: %.1f MiB after the engine run, %.1f MiB at the end\n", rssAfterEngine, peakRssMiB());
    std::printf("%s\n", b.line("BARE").c_str());
    std::printf("bare Bullet: %.2f us/step (best of %d, median %.2f); physics step %.2f us, ray %.2f us\n", bStep,
                rounds, middle(bare, &Outcome::usPerStep), bPhys, best(bare, &Outcome::usRay));
    std::printf("ratio engine/bare: %.3f per step (%+.1f %%), %.3f for the physics step alone\n", eStep / bStep,
                (eStep / bStep - 1) * 100, ePhys / bPhys);
    // Each engine round is followed by its bare round: their ratio cancels the host's
    // drifts, which the two best rounds (taken minutes apart) do not.
    std::vector<double> paired;
    for (std::size_t r = 0; r < engine.size(); ++r) paired.push_back(engine[r].usPerStep / bare[r].usPerStep);
    std::printf("paired ratio engine/bare: %.3f per step (%+.1f %%), the median of the %d rounds' own ratios\n",
                median(paired), (median(paired) - 1) * 100, rounds);
    return 0;
}
