// The asset loaders of the audio service: clips and mixers by name.
#include "platform/audio/audio.h"
#include "platform/core/read_limits.h"
#include "platform/data/assets.h"

namespace hb {

namespace {

// Larger than any clip a phone game ships: a damaged or wrong file, not a sound.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// Passes the content through a string, then copies it into bytes. `out` is written only on
// success; on failure `error` carries the reader's reason, and the callers put the asset's name
// and path in front of it.
bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::string text;
    if (const ReadResult r = readRegularFile(path, kMaxFileBytes, text); !r.ok()) {
        error = "cannot read the file: " + r.reason;
        return false;
    }
    out.assign(text.begin(), text.end());
    return true;
}

std::shared_ptr<AudioClip> loadClip(const AssetStore& assets, const std::string& name, std::string& error) {
    const std::string what = "audio clip \"" + name + "\"";
    // Checked before the name is joined to a path, so a refused name never reaches the disk.
    if (!isContentName(name)) {
        error = what + ": not a clip name (a path under audio/, without ..)";
        return nullptr;
    }
    const auto dir = assets.contentDir() / "audio";
    // The order decides: with both jump.wav and jump.ogg present the WAV is loaded, and if it is
    // damaged the load fails with its reason instead of falling back to the Ogg file.
    for (const char* ext : {".wav", ".ogg"}) {
        const auto path = dir / (name + ext);
        std::error_code ec;
        // The error_code form reports a missing or unreachable path as false instead of throwing,
        // so the next extension gets its turn.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::vector<std::uint8_t> bytes;
        std::string why;
        std::shared_ptr<AudioClip> clip;
        // A failed read and a failed decode both leave `clip` null with the reason in `why`, so
        // one check below serves both.
        if (readFile(path, bytes, why))
            clip = std::string(ext) == ".wav" ? decodeWav(bytes, why) : loadOggVorbis(std::move(bytes), why);
        if (!clip) {
            error = what + " (" + path.string() + "): " + why;
            return nullptr;
        }
        clip->name = name;
        return clip;
    }
    error = what + ": no " + (dir / (name + ".wav")).string() + " or .ogg";
    return nullptr;
}

std::shared_ptr<AudioMixer> loadMixer(const AssetStore& assets, const std::string& name, std::string& error) {
    const std::string what = "audio mixer \"" + name + "\"";
    if (!isContentName(name)) {
        error = what + ": not a mixer name";
        return nullptr;
    }
    const auto path = assets.contentDir() / "audio" / "mixers" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = what + ": no " + path.string();
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    std::shared_ptr<AudioMixer> mixer;
    if (readFile(path, bytes, why)) mixer = parseAudioMixer(name, std::string(bytes.begin(), bytes.end()), why);
    if (!mixer) error = what + " (" + path.string() + "): " + why;
    return mixer;
}

}  // namespace

// Both lambdas keep a reference to the store they are registered in, so the store must stay at the
// same address for as long as they can be called.
void installAudioLoaders(AssetStore& assets) {
    assets.setLoader<AudioClip>(
        [&assets](const std::string& name, std::string& error) { return loadClip(assets, name, error); });
    assets.setLoader<AudioMixer>(
        [&assets](const std::string& name, std::string& error) { return loadMixer(assets, name, error); });
}

}  // namespace hb
