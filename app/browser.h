// The game in a browser page: the page's animation frames drive the frames, the content
// is the packed data the page preloaded at /content, the saved data lives in the page's
// IndexedDB (mounted at /hushabye), and the exit code goes back to the page. Natively
// none of this applies: paced() is false and the defaults are the desktop's.
#pragma once

#include <filesystem>

namespace hb::app {
class FrameLoop;
}

namespace hb::app::browser {

// True in the browser: frames come from the page, never from a loop that sleeps.
bool paced();
// Hands the run to the browser's animation frames and returns to the page at once
// (main never returns there: the engine on its stack lives on); when the run is over,
// finish() and the exit code are reported to the page. Natively it does nothing.
void runFrames(FrameLoop& loop);
// The content and data folders of the page ("" natively: the desktop's defaults apply).
std::filesystem::path contentDir();
std::filesystem::path dataDir();

}  // namespace hb::app::browser
