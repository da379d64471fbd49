// MixerAudioBackend: music and effects through SDL_mixer (Ogg Vorbis). Pitch is done by
// resampling an effect once per pitch and keeping the result.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/result.h"

namespace engine {

class MixerAudioBackend : public AudioBackend {
  public:
    // Opens the audio device; fails when there is none.
    static Result<std::unique_ptr<MixerAudioBackend>> create();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    // pitch in (0, 4], pan in [-1 left, 1 right], gain in [0, 1]; out-of-range values are
    // clamped. Returns the mixer channel, or -1.
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    bool isPlaying() const override;

  private:
    struct Library;
    explicit MixerAudioBackend(const Library& mix) : mix_(mix) {}
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> samples;  // owns a resampled chunk's data
    };
    Mix_Chunk* chunkFor(const std::string& path, float pitch);

    const Library& mix_;
    int frequency_ = 44100;
    int channels_ = 2;
    Mix_Music* music_ = nullptr;
    // Keyed by path and pitch in hundredths.
    std::map<std::pair<std::string, int>, Sound> sounds_;
};

}  // namespace engine
