// An input script as --script reads it, before the first frame. A script that reads
// well must write back line by line to the same events (what --record writes, --script
// plays), and plays its first frames through the input service.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hb::Log log;
    static hb::Input input(log);  // the fixed buttons and axes
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<hb::ScriptEvent> events;
    std::string error;
    if (!hb::readInputScript(text, "fuzz.jsonl", input, events, error)) return 0;
    std::string written;
    for (const hb::ScriptEvent& e : events) written += hb::scriptLine(e) + "\n";
    std::vector<hb::ScriptEvent> again;
    if (!hb::readInputScript(written, "written.jsonl", input, again, error) || again.size() != events.size())
        std::abort();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (hb::scriptLine(again[i]) != hb::scriptLine(events[i])) std::abort();
    hb::InputScriptBackend player(std::move(events), nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        hb::InputSample sample;
        player.pump(sample);
    }
    return 0;
}
