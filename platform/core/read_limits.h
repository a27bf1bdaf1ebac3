// Reading outside files and text with limits — what every loader of player or
// downloaded data goes through.
//
// readRegularFile opens without blocking and reads only a regular file (never a pipe,
// a device or a folder), and never more than `maxBytes`. parseJson parses without
// throwing and refuses arrays and objects nested deeper than `maxDepth`: every later
// walk over the value (checks, error texts, dumps) may then recurse safely.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hb {

// Deep enough for any scene the game ships (two levels a nested object), shallow
// enough that a recursive walk stays a small part of the stack, also under ASan.
inline constexpr int kMaxJsonDepth = 512;

enum class ReadStatus {
    Ok,
    Missing,     // no such file (or a folder on the way is missing)
    Unopenable,  // it is there but cannot be opened (permissions, a loop of links, …)
    NotRegular,  // a folder, pipe, socket or device
    TooLarge,    // more than the cap
    Failed,      // a read error part way
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string reason;  // for log lines; empty when Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

ReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out);
// The one form of a failed read's error line: "<file>: cannot be read (<reason>)".
std::string readFault(const std::filesystem::path& file, const ReadResult& result);

// What a parse accepted that a reader may want to mention.
struct JsonQuirks {
    bool byteOrderMark = false;              // a UTF-8 byte-order mark before the value (skipped)
    std::optional<std::string> repeatedKey;  // the first key given twice in one object
};

// False with `error` (where and what) when `text` is not JSON or is nested too deep;
// `tooDeep`, when given, tells the second from the first. `quirks`, when given, is
// filled in (finding repeated keys costs a set of the keys of each open object).
bool parseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth,
               bool* tooDeep = nullptr, JsonQuirks* quirks = nullptr);

}  // namespace hb
