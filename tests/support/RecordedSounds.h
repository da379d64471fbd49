// Reading what a recording audio backend was asked to play, as the game's sound numbers.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/recording_audio.h"
#include "game/storage/SoundManager.h"

// The effects played since the last call, as sound numbers; the record is cleared.
inline std::vector<int> takeEffectNumbers(engine::RecordingAudioBackend& audio) {
    std::vector<int> numbers;
    for (const engine::RecordingAudioBackend::Call& call : audio.calls()) {
        if (call.kind != engine::RecordingAudioBackend::Call::Kind::PlayEffect) continue;
        for (int sound = 0; sound <= static_cast<int>(SOUND_LIST::ATTEN); ++sound) {
            if (call.path.ends_with(SoundManager::soundFile(sound))) numbers.push_back(sound);
        }
    }
    audio.clear();
    return numbers;
}

// Whether the backend was asked for this kind of call since its record was last cleared.
inline bool hasRecordedCall(const engine::RecordingAudioBackend& audio,
                            engine::RecordingAudioBackend::Call::Kind kind) {
    return std::ranges::any_of(audio.calls(),
                               [kind](const auto& call) { return call.kind == kind; });
}
