// RecordingAudioBackend: appends one Call per backend call.
#include "engine/recording_audio.h"

namespace engine {

// Calls are recorded in the order they arrive, with fixed neutral values for whatever a call does
// not take, so whole Call values can be compared.
void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    calls_.push_back({Call::Kind::PlayMusic, path, loop, 1.f, 0.f, 1.f});
}

void RecordingAudioBackend::stopMusic() {
    calls_.push_back({Call::Kind::StopMusic, {}, false, 1.f, 0.f, 1.f});
}

int RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
    calls_.push_back({Call::Kind::PlayEffect, path, loop, pitch, pan, gain});
    // Clearing the recorded calls leaves this counter alone, so ids keep rising.
    return nextEffectId_++;
}

void RecordingAudioBackend::stopAllEffects() {
    calls_.push_back({Call::Kind::StopAllEffects, {}, false, 1.f, 0.f, 1.f});
}

}  // namespace engine
