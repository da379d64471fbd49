// MixerAudioBackend: device set-up, chunk cache and linear-interpolation resampling for pitch.
#include "engine/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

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

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::create(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // The format is fixed (no changes allowed) so the resampler knows the sample layout.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = std::string("cannot open the audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> self(new MixerAudioBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&self->frequency_, &format, &self->channels_);
    Mix_AllocateChannels(16);
    return self;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [key, sound] : sounds_) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    stopMusic();
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (music_) Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path, float pitch) {
    const int hundredths = static_cast<int>(std::lround(pitch * 100));
    const auto key = std::make_pair(path, hundredths);
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.chunk;
    Sound sound;
    if (hundredths == 100) {
        sound.chunk = Mix_LoadWAV(path.c_str());
    } else {
        Mix_Chunk* original = chunkFor(path, 1.f);
        if (!original || original->alen == 0) return nullptr;
        sound.samples = resample(*original, channels_, hundredths / 100.f);
        if (sound.samples.empty()) return nullptr;
        sound.chunk =
            Mix_QuickLoad_RAW(sound.samples.data(), static_cast<Uint32>(sound.samples.size()));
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
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 + pan)));
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    return channel;
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

}  // namespace engine
