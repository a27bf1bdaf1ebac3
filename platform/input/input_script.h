// Input scripts — a session's input as a file, one JSON object a line, played through the
// input service exactly as a device's events are; and the recorder that writes one.
//
// A line is {"frame": N, …one event…}; frames count from 1, the first frame of the run,
// and never go back. The events:
//   "key": "E", "down": true|false        a key by name (key_names.h)
//   "mouse": 0..2, "down": true|false     a mouse button
//   "button": "Gamepad Interact", "down"  a named button
//   "axis": "Horizontal", "value": v      an analogue level, held until set again
//   "pointer": [x, y]                     the pointer put at a screen point (pixels)
//   "move": [dx, dy]                      pointer motion without moving it (mouse look)
//   "scroll": [dx, dy]
//   "touch": id, "phase": "began"|"moved"|"ended", "at": [x, y]
//   "click": [x, y]                       the pointer there, mouse 0 down and up that frame
// Blank lines and lines starting with '#' are skipped. Reading checks every line before
// anything plays: a malformed line, an unknown key, mouse button, named button or axis
// is an error that names the file and line. A control the script presses is held by the
// script as by one more device: another device holding it too keeps it held. A script
// file is read only when it is a regular file of at most kMaxInputScriptBytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/scripted_input.h"

namespace hb {

class Input;

struct ScriptEvent {
    enum class Kind { Key, Mouse, Button, Axis, Pointer, Move, Scroll, Touch, Click };
    enum class Phase { Began, Moved, Ended };
    long frame = 1;
    Kind kind = Kind::Key;
    int code = 0;      // key code, mouse button, finger
    std::string name;  // named button or axis
    bool down = false;
    float value = 0;
    glm::vec2 at{0};
    Phase phase = Phase::Began;
};

// Reads a whole script. `input` names the buttons and axes that exist. On a fault returns
// false with `error` as "<where>:<line>: <what>".
bool readInputScript(const std::string& text, const std::string& where, const Input& input,
                     std::vector<ScriptEvent>& out, std::string& error);
// Hours of play at a few events a frame.
inline constexpr std::size_t kMaxInputScriptBytes = 64u << 20;
// Reads a script file; a file that cannot be read (missing, not a regular file, larger
// than the cap) is an error "<file>: cannot be read (<why>)".
bool readInputScriptFile(const std::filesystem::path& file, const Input& input, std::vector<ScriptEvent>& out,
                         std::string& error);
// One event as a script line (no newline).
std::string scriptLine(const ScriptEvent& event);

// Plays events at their frames, after what the device under it (the window, or none)
// reported.
class InputScriptBackend final : public InputBackend {
public:
    InputScriptBackend(std::vector<ScriptEvent> events, std::unique_ptr<InputBackend> device);
    void pump(InputSample& sample) override;
    void setCursor(bool visible, bool locked) override;
    // Every event has been played.
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    std::unique_ptr<InputBackend> device_;
    ScriptedInput source_;
    std::size_t next_ = 0;
    long frame_ = 0;
};

// Writes what the source under it reports, frame by frame, as script lines.
class InputRecorder final : public InputBackend {
public:
    // `file` is created (or emptied); good() tells whether that worked.
    InputRecorder(std::unique_ptr<InputBackend> source, const std::string& file);
    bool good() const { return out_.good(); }
    void pump(InputSample& sample) override;
    void setCursor(bool visible, bool locked) override;

private:
    void buttonEvents(ScriptEvent base, const ButtonSample& before, const ButtonSample& after);

    std::unique_ptr<InputBackend> source_;
    std::ofstream out_;
    long frame_ = 0;
};

}  // namespace hb
