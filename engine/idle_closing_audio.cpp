// IdleClosingAudio: a failed open is not tried again (the game plays on without sound); a
// reopened device starts with nothing playing, which is what was playing when it closed.
#include "engine/idle_closing_audio.h"

#include <cstdio>
#include <limits>

namespace engine {

void IdleClosingAudio::allowOpening() {
    if (allowed_) return;
    allowed_ = true;
    const auto music = std::move(waitingMusic_);
    waitingMusic_.reset();
    if (AudioBackend* open = device(); open && music) open->playMusic(music->first, music->second);
}

AudioBackend* IdleClosingAudio::device() {
    if (device_ || !allowed_ || failed_) return device_.get();
    Result<std::unique_ptr<AudioBackend>> opened =
        opener_ ? opener_() : Result<std::unique_ptr<AudioBackend>>(fail("no audio device"));
    if (opened) {
        device_ = std::move(opened).value();
    } else {
        // Sound fails inside playback, where no caller could be told: it is said once here.
        failed_ = true;
        std::fprintf(stderr, "minegrid: %s; playing without sound\n", opened.error().c_str());
    }
    silentSince_.reset();
    return device_.get();
}

void IdleClosingAudio::playMusic(const std::string& path, bool loop) {
    if (!allowed_) {
        waitingMusic_.emplace(path, loop);
        return;
    }
    if (AudioBackend* open = device()) open->playMusic(path, loop);
    silentSince_.reset();
}

void IdleClosingAudio::stopMusic() {
    waitingMusic_.reset();
    if (device_) device_->stopMusic();
}

int IdleClosingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    AudioBackend* open = device();
    if (!open) return -1;
    silentSince_.reset();
    return open->playEffect(path, loop, pitch, pan, gain);
}

void IdleClosingAudio::stopAllEffects() {
    if (device_) device_->stopAllEffects();
}

bool IdleClosingAudio::isPlaying() const {
    return device_ && device_->isPlaying();
}

void IdleClosingAudio::update(double now) {
    if (!device_) return;
    if (device_->isPlaying()) {
        silentSince_.reset();
        return;
    }
    if (!silentSince_) {
        silentSince_ = now;
        return;
    }
    if (now - *silentSince_ >= kCloseAfterSeconds) {
        device_.reset();
        silentSince_.reset();
    }
}

double IdleClosingAudio::secondsUntilUpdate() const {
    return device_ ? kCheckEverySeconds : std::numeric_limits<double>::infinity();
}

}  // namespace engine
