// MixerAudioBackend: device set-up, chunk cache and linear-interpolation resampling for pitch.
// SDL_mixer and the codec libraries it pulls in are loaded when audio first opens, so that
// start-up does not wait for them, and only once SDL has opened a device, so that a machine
// without one never maps them (about 3 MiB).
#include "engine/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sdl/runtime_libraries.h"
#include "engine/sdl/shared_library.h"

namespace engine {

struct MixerAudioBackend::Library {
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadMUS) loadMusic = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_LoadWAV) loadWav = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_SetPanning) setPanning = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;

    // Loaded once and kept for the process; fails when it cannot be.
    static Result<const Library*> get();
};

namespace {

// The device format, fixed (no changes allowed) so the resampler knows the sample layout.
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;

// Resamples interleaved signed 16-bit frames so they play `pitch` times faster.
std::vector<uint8_t> resample(const Mix_Chunk& chunk, int channels, float pitch) {
    const auto* in = reinterpret_cast<const int16_t*>(chunk.abuf);
    const size_t inFrames = chunk.alen / (sizeof(int16_t) * channels);
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
    std::vector<uint8_t> bytes(outFrames * channels * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(bytes.data());
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = static_cast<double>(f) * pitch;
        const size_t i = static_cast<size_t>(at);
        const double t = at - static_cast<double>(i);
        const size_t j = std::min(i + 1, inFrames - 1);
        for (int c = 0; c < channels; ++c) {
            const double v = in[i * channels + c] * (1 - t) + in[j * channels + c] * t;
            out[f * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return bytes;
}

}  // namespace

Result<const MixerAudioBackend::Library*> MixerAudioBackend::Library::get() {
    static const Library* loaded = []() -> const Library* {
#ifdef __EMSCRIPTEN__
        // Linked in: a browser page loads no libraries of its own.
        static Library linked{&Mix_Init,        &Mix_Quit,        &Mix_OpenAudioDevice,
                              &Mix_CloseAudio,  &Mix_QuerySpec,   &Mix_AllocateChannels,
                              &Mix_LoadMUS,     &Mix_PlayMusic,   &Mix_HaltMusic,
                              &Mix_FreeMusic,   &Mix_LoadWAV,     &Mix_QuickLoad_RAW,
                              &Mix_FreeChunk,   &Mix_PlayChannel, &Mix_HaltChannel,
                              &Mix_SetPanning,  &Mix_Volume,      &Mix_Playing,
                              &Mix_PlayingMusic};
        return &linked;
#endif
        void* object = SDL_LoadObject(runtime_library::kMixer);
        if (!object) return nullptr;
        static Library library;
        Library& l = library;
        const bool ok = bindFunction(object, "Mix_Init", l.init) &&
                        bindFunction(object, "Mix_Quit", l.quit) &&
                        bindFunction(object, "Mix_OpenAudioDevice", l.openAudioDevice) &&
                        bindFunction(object, "Mix_CloseAudio", l.closeAudio) &&
                        bindFunction(object, "Mix_QuerySpec", l.querySpec) &&
                        bindFunction(object, "Mix_AllocateChannels", l.allocateChannels) &&
                        bindFunction(object, "Mix_LoadMUS", l.loadMusic) &&
                        bindFunction(object, "Mix_PlayMusic", l.playMusic) &&
                        bindFunction(object, "Mix_HaltMusic", l.haltMusic) &&
                        bindFunction(object, "Mix_FreeMusic", l.freeMusic) &&
                        bindFunction(object, "Mix_LoadWAV", l.loadWav) &&
                        bindFunction(object, "Mix_QuickLoad_RAW", l.quickLoadRaw) &&
                        bindFunction(object, "Mix_FreeChunk", l.freeChunk) &&
                        bindFunction(object, "Mix_PlayChannel", l.playChannel) &&
                        bindFunction(object, "Mix_HaltChannel", l.haltChannel) &&
                        bindFunction(object, "Mix_SetPanning", l.setPanning) &&
                        bindFunction(object, "Mix_Volume", l.volume) &&
                        bindFunction(object, "Mix_Playing", l.playing) &&
                        bindFunction(object, "Mix_PlayingMusic", l.playingMusic);
        if (ok) return &library;
        SDL_UnloadObject(object);
        return nullptr;
    }();
    if (!loaded) return fail(std::string("cannot load SDL_mixer: ") + SDL_GetError());
    return loaded;
}

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints eight lines of its own before SDL reports the failure, which
// the caller turns into one line. Its handler is set in the library SDL itself loads.
void quietAlsa() {
    static const bool done = [] {
        if (!runtime_library::kAlsa) return true;
        void* alsa = SDL_LoadObject(runtime_library::kAlsa);
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        int (*setHandler)(Handler) = nullptr;
        if (alsa && bindFunction(alsa, "snd_lib_error_set_handler", setHandler)) {
            setHandler(&ignoreAlsaError);
        }
        // The library stays loaded: SDL's ALSA driver uses it.
        return true;
    }();
    (void)done;
}

// Opens and closes the device SDL_mixer is about to open, the first time only: once SDL_mixer
// is loaded the device has been seen. Fails with the reason when no device opens.
Status findDevice() {
    static bool found = false;
    if (found) return {};
    SDL_AudioSpec want{};
    want.freq = kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kChunkSamples;
    const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (probe == 0) return fail(std::string("cannot open the audio device: ") + SDL_GetError());
    SDL_CloseAudioDevice(probe);
    found = true;
    return {};
}

}  // namespace

Result<std::unique_ptr<MixerAudioBackend>> MixerAudioBackend::create() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("no audio: ") + SDL_GetError());
    }
    if (const Status device = findDevice(); !device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(device.error());
    }
    const Result<const Library*> loaded = Library::get();
    if (!loaded) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(loaded.error());
    }
    const Library* mix = loaded.value();
    mix->init(MIX_INIT_OGG);
    if (mix->openAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, kChunkSamples, nullptr, 0) != 0) {
        std::string reason = std::string("cannot open the audio device: ") + SDL_GetError();
        mix->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(reason));
    }
    std::unique_ptr<MixerAudioBackend> self(new MixerAudioBackend(*mix));
    Uint16 format = 0;
    mix->querySpec(&self->frequency_, &format, &self->channels_);
    mix->allocateChannels(16);
    return self;
}

MixerAudioBackend::~MixerAudioBackend() {
    mix_.haltChannel(-1);
    stopMusic();
    for (auto& [key, sound] : sounds_) mix_.freeChunk(sound.chunk);
    mix_.closeAudio();
    mix_.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    stopMusic();
    if (path.empty()) return;
    music_ = mix_.loadMusic(path.c_str());
    if (music_) mix_.playMusic(music_, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    if (!music_) return;
    mix_.haltMusic();
    mix_.freeMusic(music_);
    music_ = nullptr;
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path, float pitch) {
    const int hundredths = static_cast<int>(std::lround(pitch * 100));
    const auto key = std::make_pair(path, hundredths);
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.chunk;
    Sound sound;
    if (hundredths == 100) {
        sound.chunk = mix_.loadWav(path.c_str());
    } else {
        Mix_Chunk* original = chunkFor(path, 1.f);
        if (!original || original->alen == 0) return nullptr;
        sound.samples = resample(*original, channels_, hundredths / 100.f);
        if (sound.samples.empty()) return nullptr;
        sound.chunk =
            mix_.quickLoadRaw(sound.samples.data(), static_cast<Uint32>(sound.samples.size()));
    }
    if (!sound.chunk) return nullptr;
    // The vector's buffer does not move when the Sound is moved into the map.
    return sounds_.emplace(key, std::move(sound)).first->second.chunk;
}

int MixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                  float gain) {
    if (path.empty() || !std::isfinite(pitch) || !std::isfinite(pan) || !std::isfinite(gain)) {
        return -1;
    }
    pitch = std::clamp(pitch, 0.25f, 4.f);
    pan = std::clamp(pan, -1.f, 1.f);
    gain = std::clamp(gain, 0.f, 1.f);
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk) return -1;
    const int channel = mix_.playChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 + pan)));
    mix_.setPanning(channel, left, right);
    mix_.volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    return channel;
}

void MixerAudioBackend::stopAllEffects() {
    mix_.haltChannel(-1);
}

bool MixerAudioBackend::isPlaying() const {
    return mix_.playing(-1) > 0 || mix_.playingMusic() != 0;
}

}  // namespace engine
