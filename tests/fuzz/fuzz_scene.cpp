// A scene file as the content check reads it: built, checked and removed, never woken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/services/device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hb::Engine* engine = [] {
        hb::EngineOptions o;
        o.echoLog = false;
        o.reachability = hb::Reachability::NotReachable;
        return new hb::Engine(o);  // lives for the whole run
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)engine->sceneLoader().buildText(engine->world(), text, "fuzz.json", false);
    engine->log().clear();
    return 0;
}
