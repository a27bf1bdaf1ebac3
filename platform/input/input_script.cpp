/*
 * Turns input scripts into events, plays those events as input, and writes live input back out in
 * the same format. Text goes row by row through readInputScript, where readEvent checks one JSON
 * object and fills one ScriptEvent. InputScriptBackend then walks the finished list, feeds a
 * ScriptedInput and pumps that into the sample after the device below it. InputRecorder works the
 * other way: it compares the sample before and after its source's pump and writes the differences
 * through scriptLine. Both count frames by their own pump calls, the first being frame 1, so each
 * must be pumped exactly once a frame for the numbers to agree.
 */
#include "platform/input/input_script.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/read_limits.h"
#include "platform/input/input.h"
#include "platform/input/key_names.h"

namespace hb {

namespace {

using json = nlohmann::json;
constexpr int kMaxDepth = 8;  // a line is a flat object; deeper nesting is a fault

// A number that is a finite float (a larger double has no float to become).
bool finiteFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range is tested on the double, before the cast: 1e39 is a finite double but lies above
    // the largest float, about 3.4e38, and converting it would be undefined. On failure out keeps
    // its old value.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// The size is tested before the elements are read, because indexing past the end of a const json
// array is undefined. If only y is bad, out.x has already been written, so a caller must drop the
// point when this returns false.
bool point(const json& j, glm::vec2& out) {
    return j.is_array() && j.size() == 2 && finiteFloat(j[0], out.x) && finiteFloat(j[1], out.y);
}

// A whole number from lo to hi, whatever its size in the text.
bool whole(const json& j, long lo, long hi, long& out) {
    // The parser stores a non-negative integer as unsigned, so this is the usual path. Comparing
    // in 64 unsigned bits before narrowing keeps a huge number from wrapping into range:
    // 18446744073709551615 is refused here rather than becoming -1. hi must not be negative, or
    // its cast would turn it into a huge limit.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > std::uint64_t(hi)) return false;
        out = long(j.get<std::uint64_t>());
        return out >= lo;
    }
    // Negative integers arrive here. A number written with a fraction or exponent, such as 2.0, is
    // stored as floating point and refused even when its value is whole.
    if (!j.is_number_integer()) return false;
    const std::int64_t v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = long(v);
    return true;
}

// The one event of a line; "" when it reads well, else what is wrong.
std::string readEvent(const json& j, const Input& input, ScriptEvent& e) {
    if (!j.is_object()) return "a line must be one JSON object";
    // Each lookup by name is preceded by contains, since j is const: operator[] on a const json
    // cannot insert a missing key, and reading one is undefined.
    if (!j.contains("frame") || !j["frame"].is_number_integer()) return "\"frame\" must be a whole number";
    if (!whole(j["frame"], 1, std::numeric_limits<long>::max(), e.frame))
        return j["frame"].get<double>() < 1 ? "\"frame\" counts from 1" : "\"frame\" is too large";
    int kinds = 0;
    // Checks an argument that goes with the event, such as "down" for a key, and returns the fault
    // text or "". The type number_float stands for any number here, so "value": 1 passes as well
    // as "value": 1.0; other types must match exactly.
    const auto need = [&](const char* field, json::value_t type, const char* what) -> std::string {
        if (!j.contains(field)) return std::string("\"") + field + "\" is missing";
        const json& v = j[field];
        const bool ok = type == json::value_t::number_float ? v.is_number() : v.type() == type;
        return ok ? "" : std::string("\"") + field + "\" must be " + what;
    };
    std::string fault;
    for (const auto& [field, value] : j.items()) {
        // These names are arguments of an event, not events themselves, so they do not count
        // towards kinds. The branch of the event that uses one does the checking.
        if (field == "frame" || field == "down" || field == "value" || field == "phase" || field == "at") continue;
        ++kinds;
        if (field == "key") {
            e.kind = ScriptEvent::Kind::Key;
            if (!value.is_string()) return "\"key\" must be a key name";
            const auto code = keyCodeOf(value.get<std::string>());
            if (!code) return "unknown key \"" + value.get<std::string>() + "\"";
            e.code = *code;
            fault = need("down", json::value_t::boolean, "true or false");
        } else if (field == "mouse") {
            e.kind = ScriptEvent::Kind::Mouse;
            long button = 0;
            if (!whole(value, 0, 2, button)) return "\"mouse\" must be the button 0, 1 or 2";
            e.code = int(button);
            fault = need("down", json::value_t::boolean, "true or false");
        } else if (field == "button") {
            e.kind = ScriptEvent::Kind::Button;
            if (!value.is_string()) return "\"button\" must be a button name";
            e.name = value.get<std::string>();
            if (!input.hasButton(e.name)) return "unknown button \"" + e.name + "\"";
            fault = need("down", json::value_t::boolean, "true or false");
        } else if (field == "axis") {
            e.kind = ScriptEvent::Kind::Axis;
            if (!value.is_string()) return "\"axis\" must be an axis name";
            e.name = value.get<std::string>();
            if (!input.hasAxis(e.name)) return "unknown axis \"" + e.name + "\"";
            fault = need("value", json::value_t::number_float, "a number");
            // The check through need only proves that "value" is a number. This one also stores
            // it, and refuses one too large for a float, such as 1e39.
            if (fault.empty() && !finiteFloat(j["value"], e.value)) fault = "\"value\" must be a finite number";
        } else if (field == "pointer" || field == "move" || field == "scroll" || field == "click") {
            e.kind = field == "pointer"  ? ScriptEvent::Kind::Pointer
                     : field == "move"   ? ScriptEvent::Kind::Move
                     : field == "scroll" ? ScriptEvent::Kind::Scroll
                                         : ScriptEvent::Kind::Click;
            if (!point(value, e.at)) return "\"" + field + "\" must be [x, y]";
        } else if (field == "touch") {
            e.kind = ScriptEvent::Kind::Touch;
            long finger = 0;
            if (!whole(value, 0, 1000, finger)) return "\"touch\" must be a finger number from 0 to 1000";
            e.code = int(finger);
            fault = need("phase", json::value_t::string, "\"began\", \"moved\" or \"ended\"");
            // Returns at once instead of waiting for the check at the loop's end, because the next
            // statement reads "phase" as a string and would throw if it were missing or of another
            // type.
            if (!fault.empty()) return fault;
            const std::string phase = j["phase"].get<std::string>();
            if (phase == "began")
                e.phase = ScriptEvent::Phase::Began;
            else if (phase == "moved")
                e.phase = ScriptEvent::Phase::Moved;
            else if (phase == "ended")
                e.phase = ScriptEvent::Phase::Ended;
            else
                return "\"phase\" must be \"began\", \"moved\" or \"ended\"";
            // A lifted finger needs no position, since touchEnd takes only the finger number, so
            // "at" is required for the other two phases alone.
            if (e.phase != ScriptEvent::Phase::Ended && (!j.contains("at") || !point(j["at"], e.at)))
                return "a touch that begins or moves needs \"at\": [x, y]";
        } else {
            return "unknown field \"" + field + "\"";
        }
        if (!fault.empty()) return fault;
    }
    // Counted after the loop so that two valid events on one line are caught too: "key" together
    // with "mouse" gives kinds 2. A line holding only "frame" gives 0.
    if (kinds != 1) return kinds == 0 ? "no event on the line" : "one event a line";
    if (j.contains("down")) e.down = j["down"].get<bool>();
    return "";
}

// Nine significant digits are enough to tell any two floats apart, so 0.1f is written as
// 0.100000001. The longest results, such as -3.40282347e+38, take 15 characters and fit the
// buffer.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));  // reads back as the same float
    return buf;
}
std::string pair(glm::vec2 v) { return "[" + number(v.x) + ", " + number(v.y) + "]"; }

}  // namespace

// All or nothing: events gather in out while rows read well, and the first fault empties it again,
// so a caller never gets half a script. error is written only on a fault and otherwise keeps what
// it held.
bool readInputScript(const std::string& text, const std::string& where, const Input& input,
                     std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::size_t start = 0;
    int line = 0;
    long last = 1;
    // The test is <= so that a last row without a newline, and an empty text, are handled by the
    // same path. With "a\n" the second pass sees an empty row at start 2 and skips it, then start
    // becomes 3 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view row(text.data() + start, end - start);
        // Counted before blank and '#' rows are skipped, so the number in an error matches the
        // line in the file.
        ++line;
        start = end + 1;
        while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t')) row.remove_suffix(1);
        std::size_t lead = 0;
        while (lead < row.size() && (row[lead] == ' ' || row[lead] == '\t')) ++lead;
        row.remove_prefix(lead);
        if (row.empty() || row.front() == '#') continue;
        const auto fail = [&](const std::string& what) {
            error = where + ":" + std::to_string(line) + ": " + what;
            out.clear();
            return false;
        };
        // Nesting is measured on the raw row before json::parse builds anything from it. A row
        // like {"frame": 1, "pointer": [3, 4]} reaches depth 2, well under the limit.
        int depth = 0, deepest = 0;
        for (char ch : row) {
            if (ch == '{' || ch == '[')
                deepest = std::max(deepest, ++depth);
            else if (ch == '}' || ch == ']')
                --depth;
        }
        if (deepest > kMaxDepth) return fail("nested too deeply");
        // The last argument turns exceptions off, so a malformed row comes back as a discarded
        // value and is reported with its line number like other faults.
        const json j = json::parse(row.begin(), row.end(), nullptr, false);
        if (j.is_discarded()) return fail("not valid JSON");
        ScriptEvent e;
        if (std::string fault = readEvent(j, input, e); !fault.empty()) return fail(fault);
        // Equal frames are allowed, so several events can share one frame and play in file order.
        // The playing loop relies on this order, as it looks only at the next event.
        if (e.frame < last)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(last));
        last = e.frame;
        out.push_back(std::move(e));
    }
    return true;
}

// The size cap is applied while reading, before any parsing. The path becomes the "where" of line
// errors; a failed read is worded by readFault and has no line number.
bool readInputScriptFile(const std::filesystem::path& file, const Input& input, std::vector<ScriptEvent>& out,
                         std::string& error) {
    out.clear();
    std::string text;
    if (const ReadResult r = readRegularFile(file, kMaxInputScriptBytes, text); !r.ok()) {
        error = readFault(file, r);
        return false;
    }
    return readInputScript(text, file.string(), input, out, error);
}

// The inverse of readEvent: a field added to one must be added to the other. Names go through
// json's dump, which adds the quotes and escapes characters such as '"' or '\', so any valid name
// survives the round trip.
std::string scriptLine(const ScriptEvent& e) {
    std::string s = "{\"frame\": " + std::to_string(e.frame) + ", ";
    const char* down = e.down ? "true" : "false";
    switch (e.kind) {
        case ScriptEvent::Kind::Key:
            return s + "\"key\": " + json(keyNameOf(e.code)).dump() + ", \"down\": " + down + "}";
        case ScriptEvent::Kind::Mouse:
            return s + "\"mouse\": " + std::to_string(e.code) + ", \"down\": " + down + "}";
        case ScriptEvent::Kind::Button:
            return s + "\"button\": " + json(e.name).dump() + ", \"down\": " + down + "}";
        case ScriptEvent::Kind::Axis:
            return s + "\"axis\": " + json(e.name).dump() + ", \"value\": " + number(e.value) + "}";
        case ScriptEvent::Kind::Pointer:
            return s + "\"pointer\": " + pair(e.at) + "}";
        case ScriptEvent::Kind::Move:
            return s + "\"move\": " + pair(e.at) + "}";
        case ScriptEvent::Kind::Scroll:
            return s + "\"scroll\": " + pair(e.at) + "}";
        case ScriptEvent::Kind::Click:
            return s + "\"click\": " + pair(e.at) + "}";
        case ScriptEvent::Kind::Touch: {
            s += "\"touch\": " + std::to_string(e.code) + ", \"phase\": ";
            if (e.phase == ScriptEvent::Phase::Ended) return s + "\"ended\"}";
            return s + (e.phase == ScriptEvent::Phase::Began ? "\"began\"" : "\"moved\"") + ", \"at\": " + pair(e.at) +
                   "}";
        }
    }
    return s + "}";
}

// ---------------------------------------------------------------- playing

InputScriptBackend::InputScriptBackend(std::vector<ScriptEvent> events, std::unique_ptr<InputBackend> device)
    : events_(std::move(events)), device_(std::move(device)) {}

// device_ may be null when the script is the only source; the request is then dropped.
void InputScriptBackend::setCursor(bool visible, bool locked) {
    if (device_) device_->setCursor(visible, locked);
}

void InputScriptBackend::pump(InputSample& sample) {
    if (device_) device_->pump(sample);
    ++frame_;
    glm::vec2 look{0};
    // next_ only moves forward, so each event plays once. The list must be in frame order, because
    // a later frame stops the loop and holds back whatever follows. With events at frames 1, 1 and
    // 4, the first pump plays two, the second and third none, and the fourth plays the last.
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        const ScriptEvent& e = events_[next_];
        const auto hold = [&](const Control& c) { e.down ? source_.press(c) : source_.release(c); };
        switch (e.kind) {
            case ScriptEvent::Kind::Key:
                hold(Control::key(e.code));
                break;
            case ScriptEvent::Kind::Mouse:
                hold(Control::mouse(e.code));
                break;
            case ScriptEvent::Kind::Button:
                hold(Control::button(e.name));
                break;
            case ScriptEvent::Kind::Axis:
                source_.setAxis(e.name, e.value);
                break;
            case ScriptEvent::Kind::Pointer:
                source_.setPointer(e.at);
                break;
            case ScriptEvent::Kind::Move:
                // Summed apart from source_ and added to mouseDelta at the end, so several moves
                // in a frame add up and mousePosition is not changed by them.
                look += e.at;
                break;
            case ScriptEvent::Kind::Scroll:
                source_.scroll(e.at);
                break;
            case ScriptEvent::Kind::Click:
                // The pointer is placed before the button goes down, and press and release are
                // both issued before source_ is pumped, so the whole click belongs to one frame.
                source_.setPointer(e.at);
                source_.press(Control::mouse(0));
                source_.release(Control::mouse(0));
                break;
            case ScriptEvent::Kind::Touch:
                if (e.phase == ScriptEvent::Phase::Began)
                    source_.touchBegin(e.code, e.at);
                else if (e.phase == ScriptEvent::Phase::Moved)
                    source_.touchMove(e.code, e.at);
                else
                    source_.touchEnd(e.code);
                break;
        }
    }
    source_.pump(sample);
    sample.mouseDelta += look;
}

// ---------------------------------------------------------------- recording

InputRecorder::InputRecorder(std::unique_ptr<InputBackend> source, const std::string& file)
    : source_(std::move(source)), out_(file, std::ios::trunc) {}

void InputRecorder::setCursor(bool visible, bool locked) {
    if (source_) source_->setCursor(visible, locked);
}

// Rebuilds an order of events from two counts. A control can only alternate between held and free,
// so knowing whether it was held at the start fixes the sequence. Held before with 1 press and 1
// release gives up, down; free before with 2 presses and 1 release gives down, up, down. If one
// count runs out, the rest of the other is written.
void InputRecorder::buttonEvents(ScriptEvent e, const ButtonSample& before, const ButtonSample& after) {
    int presses = after.presses - before.presses, releases = after.releases - before.releases;
    // A control the source found held lets go before it is pressed again.
    bool releaseFirst = before.holders > 0;
    while (presses > 0 || releases > 0) {
        const bool up = releases > 0 && (releaseFirst || presses == 0);
        e.down = !up;
        out_ << scriptLine(e) << '\n';
        (up ? releases : presses) -= 1;
        releaseFirst = !up;
    }
}

void InputRecorder::pump(InputSample& sample) {
    // The sample may already carry holders from earlier frames and counts from backends pumped
    // before this one. Comparing against a full copy leaves only what source_ adds during this
    // call.
    const InputSample before = sample;
    ++frame_;
    if (source_) source_->pump(sample);
    ScriptEvent e;
    e.frame = frame_;
    e.kind = ScriptEvent::Kind::Key;
    // Reads through keyAt, not key(), which would list every key as changed. The loops below
    // likewise use buttons() and axes(), since button() and axis() would mark the named states as
    // written.
    for (int code = 0; code < key::Count; ++code) {
        const ButtonSample &was = before.keyAt(code), &now = sample.keyAt(code);
        if (was.presses == now.presses && was.releases == now.releases) continue;  // untouched this frame
        if (keyNameOf(code).empty()) continue;                                     // no name a script could read back
        e.code = code;
        buttonEvents(e, was, now);
    }
    e.kind = ScriptEvent::Kind::Mouse;
    for (int b = 0; b < 3; ++b) {
        e.code = b;
        buttonEvents(e, before.mouseButtons[std::size_t(b)], sample.mouseButtons[std::size_t(b)]);
    }
    e.kind = ScriptEvent::Kind::Button;
    for (const auto& [name, now] : sample.buttons()) {
        e.name = name;
        auto was = before.buttons().find(name);
        // A name absent from the copy was first written during this pump, so it is compared with a
        // free control whose counts are zero.
        buttonEvents(e, was == before.buttons().end() ? ButtonSample{} : was->second, now);
    }
    e.kind = ScriptEvent::Kind::Axis;
    for (const auto& [name, level] : sample.axes()) {
        auto was = before.axes().find(name);
        // A level lasts until it is set again, so an unchanged one needs no line. An axis seen for
        // the first time is written even at 0.
        if (was != before.axes().end() && was->second == level) continue;
        e.name = name;
        e.value = level;
        out_ << scriptLine(e) << '\n';
    }
    const glm::vec2 moved = sample.mousePosition - before.mousePosition;
    if (moved != glm::vec2(0)) {
        e.kind = ScriptEvent::Kind::Pointer;
        e.at = sample.mousePosition;
        out_ << scriptLine(e) << '\n';
    }
    // mouseDelta includes motion that the Pointer line already accounts for, so that part is taken
    // off and only the surplus is written. If the pointer goes from x 100 to 110 while the delta
    // grows by 15, the lines are a pointer at 110 and a move of 5.
    if (const glm::vec2 look = (sample.mouseDelta - before.mouseDelta) - moved; look != glm::vec2(0)) {
        e.kind = ScriptEvent::Kind::Move;
        e.at = look;
        out_ << scriptLine(e) << '\n';
    }
    if (const glm::vec2 wheel = sample.scrollDelta - before.scrollDelta; wheel != glm::vec2(0)) {
        e.kind = ScriptEvent::Kind::Scroll;
        e.at = wheel;
        out_ << scriptLine(e) << '\n';
    }
    e.kind = ScriptEvent::Kind::Touch;
    for (const TouchSample& t : sample.touches) {
        const TouchSample* was = nullptr;
        // Ended entries are passed over so that a finger number used again is matched with its
        // live touch and not with the one already lifted.
        for (const TouchSample& b : before.touches)
            if (b.fingerId == t.fingerId && !b.ended) was = &b;
        e.code = t.fingerId;
        e.at = t.position;
        if (!was || (t.began && !was->began)) {
            e.phase = ScriptEvent::Phase::Began;
            out_ << scriptLine(e) << '\n';
        } else if (t.position != was->position) {
            e.phase = ScriptEvent::Phase::Moved;
            out_ << scriptLine(e) << '\n';
        }
        // Not an else of the test above: a finger that lands and lifts within one pump must give
        // both a began and an ended line, and one that moves and lifts gives moved, then ended.
        if (t.ended && (!was || !was->ended)) {
            e.phase = ScriptEvent::Phase::Ended;
            out_ << scriptLine(e) << '\n';
        }
    }
    // Flushed each frame, so a run that stops abruptly still leaves the frames recorded up to then
    // in the file.
    out_.flush();
}

}  // namespace hb
