// RecordingAudioBackend: an audio backend for tests that keeps every call it receives.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
  public:
    struct Call {
        enum class Kind { PlayMusic, StopMusic, PlayEffect, StopAllEffects };
        Kind kind = Kind::StopMusic;
        std::string path;  // full path for the play calls
        bool loop = false;
        float pitch = 1.f, pan = 0.f, gain = 1.f;
        bool operator==(const Call&) const = default;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    // Effect ids count up from 0.
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    int nextEffectId_ = 0;
};

}  // namespace engine
