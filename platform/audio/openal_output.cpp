#include "platform/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
// The browser's OpenAL (Emscripten's, on Web Audio) has no EFX: there the room's reverb is off.
#if __has_include(<AL/efx.h>)
#define HB_ROOM_REVERB 1
#include <AL/efx-presets.h>
#include <AL/efx.h>
#else
#define HB_ROOM_REVERB 0
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/dynamic_library.h"
#include "platform/core/log.h"

namespace hb {

namespace {
// clang-format off
#define HB_OPENAL_FUNCTIONS(X) \
    X(alBufferData) \
    X(alDeleteBuffers) \
    X(alDeleteSources) \
    X(alGenBuffers) \
    X(alGenSources) \
    X(alGetError) \
    X(alGetProcAddress) \
    X(alGetSourcei) \
    X(alIsExtensionPresent) \
    X(alSource3f) \
    X(alSource3i) \
    X(alSourcePause) \
    X(alSourcePlay) \
    X(alSourceQueueBuffers) \
    X(alSourceRewind) \
    X(alSourceStop) \
    X(alSourceUnqueueBuffers) \
    X(alSourcef) \
    X(alSourcei) \
    X(alcCloseDevice) \
    X(alcCreateContext) \
    X(alcDestroyContext) \
    X(alcGetCurrentContext) \
    X(alcGetIntegerv) \
    X(alcGetProcAddress) \
    X(alcIsExtensionPresent) \
    X(alcMakeContextCurrent) \
    X(alcOpenDevice)
// clang-format on
HB_OPENAL_FUNCTIONS(HB_LIBRARY_FUNCTION)

bool bindOpenAl(std::string& error) { return HB_BIND_LIBRARY("libopenal.so.1", HB_OPENAL_FUNCTIONS, error); }
}  // namespace

struct OpenAlOutput::Impl {
    // A slot in voices, whose index is the number callers hold. Closed slots stay in place so that
    // the other numbers remain valid.
    struct Voice {
        bool open = false;
        ALuint source = 0;
        // Compared by address and not dereferenced, so it may outlast the clip it names.
        const AudioClip* clip = nullptr;  // the clip whose buffer is attached
        bool fresh = true;                // no state applied yet
        VoiceState last;
        // A streamed clip: its decoder and the buffers queued on the source.
        std::unique_ptr<AudioStream> stream;
        // The buffer names this voice owns, including those the source has given back; detach
        // deletes them from here.
        std::vector<ALuint> queue;
        bool streamDone = false;  // the decoder reached the end (not looping) or failed
    };
    // A quarter of a second a buffer, four queued: a second of sound ahead of the mixer.
    static constexpr int kStreamBuffers = 4;
    static constexpr double kStreamBufferSeconds = 0.25;
    // An uploaded clip. The weak pointer leaves the clip's lifetime to its owners, and users
    // counts the voices that have the buffer attached.
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        ALuint id = 0;
        int users = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int frequency = 0;
    bool floatBuffers = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<Voice> voices;
    std::vector<Buffer> buffers;
    std::vector<float> streamScratch;
    std::vector<ALshort> streamPcm;
    Log* log = nullptr;

#if HB_ROOM_REVERB
    // The room's reverb: EFX's functions, one effect and one slot (made on first use).
    struct Efx {
        LPALGENEFFECTS genEffects = nullptr;
        LPALDELETEEFFECTS deleteEffects = nullptr;
        LPALEFFECTI effecti = nullptr;
        LPALEFFECTF effectf = nullptr;
        LPALEFFECTFV effectfv = nullptr;
        LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
        LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
        LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
        ALuint effect = 0, slot = 0;
        bool tried = false, ready = false;
    } efx;

    bool startEfx() {
        if (efx.tried) return efx.ready;
        efx.tried = true;
        if (alcIsExtensionPresent(device, "ALC_EXT_EFX") != ALC_TRUE) return false;
        auto fn = [](const char* name) { return alGetProcAddress(name); };
        efx.genEffects = reinterpret_cast<LPALGENEFFECTS>(fn("alGenEffects"));
        efx.deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(fn("alDeleteEffects"));
        efx.effecti = reinterpret_cast<LPALEFFECTI>(fn("alEffecti"));
        efx.effectf = reinterpret_cast<LPALEFFECTF>(fn("alEffectf"));
        efx.effectfv = reinterpret_cast<LPALEFFECTFV>(fn("alEffectfv"));
        efx.genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(fn("alGenAuxiliaryEffectSlots"));
        efx.deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(fn("alDeleteAuxiliaryEffectSlots"));
        efx.sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(fn("alAuxiliaryEffectSloti"));
        if (!efx.genEffects || !efx.deleteEffects || !efx.effecti || !efx.effectf || !efx.effectfv || !efx.genSlots ||
            !efx.deleteSlots || !efx.sloti)
            return false;
        alGetError();
        efx.genEffects(1, &efx.effect);
        efx.genSlots(1, &efx.slot);
        efx.effecti(efx.effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        if (alGetError() != AL_NO_ERROR) {
            if (efx.slot) efx.deleteSlots(1, &efx.slot);
            if (efx.effect) efx.deleteEffects(1, &efx.effect);
            efx.slot = efx.effect = 0;
            return false;
        }
        efx.ready = true;
        for (const Voice& v : voices)
            if (v.open) send(v.source);
        return true;
    }

    void send(ALuint source) const {
        if (efx.ready) alSource3i(source, AL_AUXILIARY_SEND_FILTER, ALint(efx.slot), 0, AL_FILTER_NULL);
    }

    void applyReverb(const EFXEAXREVERBPROPERTIES& r) {
        const ALuint e = efx.effect;
        efx.effectf(e, AL_EAXREVERB_DENSITY, r.flDensity);
        efx.effectf(e, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
        efx.effectf(e, AL_EAXREVERB_GAIN, r.flGain);
        efx.effectf(e, AL_EAXREVERB_GAINHF, r.flGainHF);
        efx.effectf(e, AL_EAXREVERB_GAINLF, r.flGainLF);
        efx.effectf(e, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
        efx.effectf(e, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        efx.effectf(e, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
        efx.effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        efx.effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        efx.effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
        efx.effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        efx.effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        efx.effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
        efx.effectf(e, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
        efx.effectf(e, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
        efx.effectf(e, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
        efx.effectf(e, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
        efx.effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        efx.effectf(e, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
        efx.effectf(e, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
        efx.effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        efx.effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
        efx.sloti(efx.slot, AL_EFFECTSLOT_EFFECT, ALint(e));
    }
#else
    struct {
        bool ready = false;
    } efx;
    void send(ALuint) const {}
#endif

    // Several engines may live in one process (tests); each call runs on its own context.
    void bind() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool start(std::string& error) {
        bind();
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        // Room for the clips a level plays: uploading one on its first play mid-game leaves
        // the frame's allocations at none.
        buffers.reserve(64);
        ALCint f = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &f);
        if (f > 0) frequency = f;
        if (alGetError() != AL_NO_ERROR) {
            error = "the OpenAL context did not start";
            return false;
        }
        return true;
    }

    ~Impl() {
        if (context) {
            bind();
            for (Voice& v : voices)
                if (v.open) {
                    detach(v);
                    alDeleteSources(1, &v.source);
                }
            for (Buffer& b : buffers) alDeleteBuffers(1, &b.id);
#if HB_ROOM_REVERB
            if (efx.ready) {
                efx.deleteSlots(1, &efx.slot);
                efx.deleteEffects(1, &efx.effect);
            }
#endif
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // A buffer goes once its clip is dead and no voice uses it. acquire is the one caller, so a
    // dead clip's buffer can linger until the next acquire.
    void prune() {
        std::erase_if(buffers, [](Buffer& b) {
            if (b.users > 0 || !b.clip.expired()) return false;
            alDeleteBuffers(1, &b.id);
            return true;
        });
    }

    // Returns the clip's buffer with one more user, or 0 when OpenAL refuses it. A nonzero result
    // must be paired with release, which detach does through v.clip.
    ALuint acquire(const std::shared_ptr<AudioClip>& clip) {
        prune();
        // A new clip can be allocated at the address of a dead one, so the key alone is no proof;
        // lock gives null for the dead clip and the match fails.
        for (Buffer& b : buffers)
            if (b.key == clip.get() && b.clip.lock() == clip) {
                ++b.users;
                return b.id;
            }
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        const ALenum format = clip->channels == 2 ? (floatBuffers ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_STEREO16)
                                                  : (floatBuffers ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_MONO16);
        const std::size_t count = clip->frames() * std::size_t(clip->channels);
        if (floatBuffers) {
            alBufferData(id, format, clip->samples.data(), ALsizei(count * sizeof(float)), clip->frequency);
        } else {
            std::vector<ALshort> pcm(count);
            // Clamping comes first because the cast cannot hold larger values: 1.5 becomes 1.0 and
            // then 32767, while 0.5 gives 16383.5 and rounds to 16384.
            for (std::size_t i = 0; i < count; ++i)
                pcm[i] = ALshort(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(id, format, pcm.data(), ALsizei(count * sizeof(ALshort)), clip->frequency);
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers.push_back(Buffer{clip, clip.get(), id, 1});
        return id;
    }

    // A buffer with no users stays uploaded, so playing the clip again costs no new upload; prune
    // removes it after the clip dies.
    void release(const AudioClip* clip) {
        for (Buffer& b : buffers)
            if (b.key == clip && b.users > 0) {
                --b.users;
                return;
            }
    }

    // The order matters: OpenAL will not change the buffer of a playing source, and setting it to
    // 0 also empties a stream's queue, which frees those buffers for deletion. v.stream is tested
    // before its reset because it tells a voice's own buffers from a shared one. The source itself
    // stays open.
    void detach(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        if (v.clip && !v.stream) release(v.clip);
        if (!v.queue.empty()) alDeleteBuffers(ALsizei(v.queue.size()), v.queue.data());
        v.queue.clear();
        v.stream.reset();
        v.clip = nullptr;
    }

    // Decodes the next piece of a streamed clip into `buffer`; false when nothing is left.
    bool fillStreamBuffer(Voice& v, const AudioClip& clip, bool loop, ALuint buffer) {
        // In frames: 11025 at 44100 Hz, or 22050 floats in stereo. At least 1, so that a very low
        // rate still makes progress.
        const long want = std::max(1L, long(kStreamBufferSeconds * clip.frequency));
        streamScratch.resize(std::size_t(want) * std::size_t(clip.channels));
        long have = 0;
        std::string error;
        bool wrapped = false;
        // Reads until the piece is full, so a short looping clip repeats inside one buffer: with
        // 5000 frames and 11025 wanted, reads can yield 5000, 5000 and 1025. After an error,
        // frames already decoded are still uploaded.
        while (have < want && !v.streamDone) {
            const long got = v.stream->read(streamScratch.data() + std::size_t(have) * std::size_t(clip.channels),
                                            want - have, error);
            if (got < 0) {
                if (log) log->error("audio: clip \"" + clip.name + "\" stops: " + error);
                v.streamDone = true;
            } else if (got > 0) {
                have += got;
                wrapped = false;
            } else if (!loop || wrapped || !v.stream->seek(0)) {
                v.streamDone = true;
            } else {
                wrapped = true;  // a second end right after going round: nothing to loop over
            }
        }
        if (have == 0) return false;
        const std::size_t count = std::size_t(have) * std::size_t(clip.channels);
        const ALenum format = clip.channels == 2 ? (floatBuffers ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_STEREO16)
                                                 : (floatBuffers ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_MONO16);
        if (floatBuffers) {
            alBufferData(buffer, format, streamScratch.data(), ALsizei(count * sizeof(float)), clip.frequency);
        } else {
            streamPcm.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                streamPcm[i] = ALshort(std::lround(std::clamp(streamScratch[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(buffer, format, streamPcm.data(), ALsizei(count * sizeof(ALshort)), clip.frequency);
        }
        return alGetError() == AL_NO_ERROR;
    }

    // Starts a streamed clip over at `seconds`: a fresh decoder, the queue filled again.
    bool startStream(Voice& v, const std::shared_ptr<AudioClip>& clip, float seconds, bool loop) {
        detach(v);
        std::string error;
        v.stream = clip->openStream(error);
        if (!v.stream) {
            if (log) log->error("audio: clip \"" + clip->name + "\" cannot play: " + error);
            return false;
        }
        v.clip = clip.get();
        v.streamDone = false;
        // Position in frames, 1.5 s at 44100 Hz being 66150. The limit to frames() below guards
        // against the length rounding up past the real end.
        const auto frame = std::uint64_t(std::clamp(double(seconds), 0.0, double(clip->length)) * clip->frequency);
        if (frame > 0 && !v.stream->seek(std::min<std::uint64_t>(frame, clip->frames()))) v.streamDone = true;
        // fillStreamBuffer does the looping. With AL_LOOPING on, OpenAL would repeat the queue and
        // not report its buffers as processed, so feedStream would get none to refill.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        v.queue.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, v.queue.data());
        if (alGetError() != AL_NO_ERROR) {
            v.queue.clear();
            return false;
        }
        // Stops at the first empty piece: 0.6 s without looping fills three buffers (0.25, 0.25
        // and 0.1 s), and the fourth name stays in v.queue for detach.
        for (ALuint b : v.queue) {
            if (!fillStreamBuffer(v, *clip, loop, b)) break;
            alSourceQueueBuffers(v.source, 1, &b);
        }
        return true;
    }

    // Refills the buffers the device has finished with.
    void feedStream(Voice& v, const AudioClip& clip, bool loop) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // Finished buffers come off in play order and go back on at the end, so the sound stays in
        // sequence. Once the decoder is done they are not queued again.
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (fillStreamBuffer(v, clip, loop, b)) alSourceQueueBuffers(v.source, 1, &b);
        }
    }
};

namespace {
void updateStreamedVoice(OpenAlOutput::Impl& m, OpenAlOutput::Impl::Voice& v, const std::shared_ptr<AudioClip>& clip,
                         const VoiceState& state, ALint st);
}  // namespace

OpenAlOutput::OpenAlOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlOutput::~OpenAlOutput() = default;

void OpenAlOutput::setRoom(AudioReverbPreset room) {
#if HB_ROOM_REVERB
    Impl& m = *impl_;
    m.bind();
    if (room == AudioReverbPreset::Off) {
        if (m.efx.ready) m.efx.sloti(m.efx.slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        return;
    }
    if (!m.startEfx()) return;
    static const EFXEAXREVERBPROPERTIES kRooms[] = {EFX_REVERB_PRESET_BATHROOM, EFX_REVERB_PRESET_HALLWAY,
                                                    EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_LIVINGROOM};
    const int i = int(room) - 1;
    if (i < 0 || i >= int(std::size(kRooms))) return;
    m.applyReverb(kRooms[i]);
    alGetError();  // a parameter the device clamps is no fault of the game's
#else
    (void)room;
#endif
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(const char* deviceName, std::string& error) {
    if (!bindOpenAl(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(deviceName);
    if (!impl->device) {
        error = deviceName ? "OpenAL cannot open the device \"" + std::string(deviceName) + "\""
                           : "OpenAL cannot open the default device";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        error = "OpenAL cannot create a context on the device";
        return nullptr;
    }
    if (!impl->start(error)) return nullptr;
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(impl)));
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::openLoopback(int frequency, std::string& error) {
    if (!bindOpenAl(error)) return nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto openLoop =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !supported || !render) {
        error = "OpenAL lacks the loopback functions";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->renderSamples = render;
    impl->frequency = frequency;
    impl->device = openLoop(nullptr);
    if (!impl->device) {
        error = "OpenAL cannot open a loopback device";
        return nullptr;
    }
    if (supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = "the loopback device cannot render stereo float at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context) {
        error = "OpenAL cannot create a context on the loopback device";
        return nullptr;
    }
    if (!impl->start(error)) return nullptr;
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(impl)));
}

int OpenAlOutput::openVoice() {
    Impl& m = *impl_;
    m.bind();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return -1;
    // 2D sound: at the listener, no distance attenuation.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcef(source, AL_MAX_GAIN, 10.0f);  // the mixer allows up to +20 dB
    alGetError();                           // a device that refuses gains above 1 keeps its own cap
    m.send(source);
    std::size_t slot = 0;
    while (slot < m.voices.size() && m.voices[slot].open) ++slot;
    if (slot == m.voices.size()) m.voices.emplace_back();
    m.voices[slot] = Impl::Voice{};
    m.voices[slot].open = true;
    m.voices[slot].source = source;
    return int(slot);
}

void OpenAlOutput::closeVoice(int voice) {
    Impl& m = *impl_;
    if (voice < 0 || std::size_t(voice) >= m.voices.size() || !m.voices[std::size_t(voice)].open) return;
    m.bind();
    Impl::Voice& v = m.voices[std::size_t(voice)];
    m.detach(v);
    alDeleteSources(1, &v.source);
    v = Impl::Voice{};
}

void OpenAlOutput::updateVoice(int voice, const std::shared_ptr<AudioClip>& clip, const VoiceState& state) {
    Impl& m = *impl_;
    if (voice < 0 || std::size_t(voice) >= m.voices.size() || !m.voices[std::size_t(voice)].open) return;
    Impl::Voice& v = m.voices[std::size_t(voice)];
    m.bind();
    const ALuint src = v.source;
    ALint st = AL_INITIAL;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    if (!state.active || !clip || clip->frames() == 0) {
        if (st == AL_PLAYING || st == AL_PAUSED) alSourceStop(src);
        v.last = state;
        v.fresh = false;
        return;
    }
    if (clip->streamed()) {
        updateStreamedVoice(m, v, clip, state, st);
        return;
    }
    if (v.stream) m.detach(v);
    bool restart = v.fresh || state.start != v.last.start;
    if (clip.get() != v.clip) {
        m.detach(v);
        if (const ALuint buffer = m.acquire(clip)) {
            alSourcei(src, AL_BUFFER, ALint(buffer));
            v.clip = clip.get();
        }
        restart = true;
    }
    if (!v.clip) return;  // the device would not take the clip: this voice stays silent
    if (v.fresh || state.loop != v.last.loop) alSourcei(src, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
    if (v.fresh || state.gain != v.last.gain) alSourcef(src, AL_GAIN, std::max(0.0f, state.gain));
    if (v.fresh || state.heardAt != v.last.heardAt)
        alSource3f(src, AL_POSITION, state.heardAt.x, state.heardAt.y, -state.heardAt.z);
    if (restart) {
        alSourceRewind(src);
        st = AL_INITIAL;
    }
    if (state.running) {
        if (st == AL_INITIAL) {
            alSourcef(src, AL_SEC_OFFSET, std::clamp(state.position, 0.0f, clip->length));
            alSourcePlay(src);
        } else if (st == AL_PAUSED) {
            alSourcePlay(src);
        }
        // AL_STOPPED while the model still plays: the device finished a moment early.
    } else if (st == AL_PLAYING) {
        alSourcePause(src);
    }
    v.last = state;
    v.fresh = false;
}

namespace {
void updateStreamedVoice(OpenAlOutput::Impl& m, OpenAlOutput::Impl::Voice& v, const std::shared_ptr<AudioClip>& clip,
                         const VoiceState& state, ALint st) {
    const ALuint src = v.source;
    const bool restart = v.fresh || state.start != v.last.start || clip.get() != v.clip || !v.stream;
    if (restart) {
        if (!m.startStream(v, clip, state.position, state.loop)) {
            v.last = state;
            v.fresh = false;
            return;
        }
        st = AL_INITIAL;
    } else {
        m.feedStream(v, *clip, state.loop);
    }
    if (v.fresh || state.gain != v.last.gain) alSourcef(src, AL_GAIN, std::max(0.0f, state.gain));
    if (v.fresh || state.heardAt != v.last.heardAt)
        alSource3f(src, AL_POSITION, state.heardAt.x, state.heardAt.y, -state.heardAt.z);
    if (state.running) {
        ALint queued = 0;
        alGetSourcei(src, AL_BUFFERS_QUEUED, &queued);
        // Stopped with sound still queued: the decoder fell behind a hitch; go on.
        if (st == AL_INITIAL || st == AL_PAUSED || (st == AL_STOPPED && queued > 0)) alSourcePlay(src);
    } else if (st == AL_PLAYING) {
        alSourcePause(src);
    }
    v.last = state;
    v.fresh = false;
}
}  // namespace

void OpenAlOutput::setLog(Log* log) { impl_->log = log; }

bool OpenAlOutput::isLoopback() const { return impl_->loopback; }
int OpenAlOutput::frequency() const { return impl_->frequency; }

// out needs room for two floats a frame, 960 for 480 frames. Mixing moves the sources on without
// refilling streams, so mixing more than the queued second between updates leaves a streamed voice
// silent for the rest.
bool OpenAlOutput::render(float* out, int frames) {
    if (!impl_->loopback || !out || frames < 0) return false;
    impl_->bind();
    impl_->renderSamples(impl_->device, out, frames);
    return true;
}

int OpenAlOutput::bufferCount() const { return int(impl_->buffers.size()); }

}  // namespace hb
