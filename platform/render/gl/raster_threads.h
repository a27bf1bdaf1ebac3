// Raster threads — the software rasteriser's worker threads, one to a processor.
//
// Mesa's llvmpipe rasterises each frame on worker threads of its own ("llvmpipe-0",
// "llvmpipe-1", …) woken together when the game's thread flushes. Left to the kernel on
// few cores, one worker can wait behind the other while a core stands idle; bound one to
// a processor, both rasterise whenever there is work.
// spreadRasterThreads() binds the process's threads named `prefix` followed by a number,
// the one numbered i to the i-th processor the process may run on (round the set again
// when there are more workers than processors); the game's own threads are left free.
// It returns how many threads it bound: 0 where there is nothing to spread (one
// processor, no such thread, not Linux).
#pragma once

#include <string_view>

namespace hb::gl {

int spreadRasterThreads(std::string_view prefix = "llvmpipe-");

}  // namespace hb::gl
