// Durable — what makes a saved file outlive a crash, a power cut or a closed page.
// Natively a file replaced by a rename is made durable by syncing its folder (the file
// itself was synced before the rename), and an append is left to the system. In the
// browser the data folder is IndexedDB's (IDBFS) and lives in memory until written out:
// both then write the folder out to IndexedDB at once (one write at a time; a change
// during one is written by another right after it), so a tab closed after a save keeps it.
#pragma once

#include <filesystem>

namespace hb {

// After a file of `dir` was replaced by a rename.
void syncRenamed(const std::filesystem::path& dir);
// After lines were appended to a file of `dir`.
void syncAppended(const std::filesystem::path& dir);

}  // namespace hb
