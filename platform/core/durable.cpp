#include "platform/core/durable.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hb {

#ifdef __EMSCRIPTEN__

namespace {
void writeOut() {
    // Module.hushabyeSaving (the page reads it) is true while a write is under way.
    EM_ASM({
        if (typeof IDBFS == "undefined") return;
        if (Module.hushabyeSaving) {
            Module.hushabyeSaveAgain = true;
            return;
        }
        Module.hushabyeSaving = true;
        (function run() {
            FS.syncfs(
                false, function(e) {
                    if (e) err("saved data: IndexedDB refused the write (" + e + ")");
                    if (Module.hushabyeSaveAgain) {
                        Module.hushabyeSaveAgain = false;
                        run();
                    } else {
                        Module.hushabyeSaving = false;
                    }
                });
        })();
    });
}
}  // namespace

void syncRenamed(const std::filesystem::path&) { writeOut(); }
void syncAppended(const std::filesystem::path&) { writeOut(); }

#else

void syncRenamed(const std::filesystem::path& dir) {
    // Makes the rename itself durable; some file systems refuse this, which is harmless.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

void syncAppended(const std::filesystem::path&) {}

#endif

}  // namespace hb
