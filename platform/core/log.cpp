/*
 * Appends each message to an in-memory list, echoing it to stderr unless that is switched off, and
 * answers searches by scanning the whole list.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace hb {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    // A string_view need not end in a null byte, so its length is passed as the precision of %.*s.
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(text.size()), text.data());
}

int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) n += l.text == text;
    return n;
}

int Log::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level && l.text == text;
    return n;
}

bool Log::contains(std::string_view part) const {
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace hb
