// IdleClosingAudio: an audio backend that opens the device backend when there is something to
// play and closes it once nothing has sounded for half a minute, so that a silent game (the
// sound switched off, a screen without music) keeps no mixing thread awake. The wait is long
// because reopening costs the next sound a few milliseconds, and a player thinking over a board
// must not pay that on every tap. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio.h"
#include "engine/result.h"

namespace engine {

class IdleClosingAudio : public AudioBackend {
  public:
    // Opens the device backend; fails when there is no device.
    using Opener = std::function<Result<std::unique_ptr<AudioBackend>>()>;
    static constexpr double kCloseAfterSeconds = 30.0;
    // How often an open device is looked at, so that effects that ended are noticed.
    static constexpr double kCheckEverySeconds = 1.0;

    explicit IdleClosingAudio(Opener opener) : opener_(std::move(opener)) {}

    // Nothing opens before this: music asked for meanwhile is kept and starts here, effects
    // are dropped. The application calls it once the first frame is on screen.
    void allowOpening();

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    bool isPlaying() const override;

    // Called by the frame loop with a steady clock in seconds: closes the device once nothing
    // has sounded for kCloseAfterSeconds.
    void update(double now);
    // How long the loop may sleep before update() is due; infinite while no device is open.
    double secondsUntilUpdate() const;
    bool isDeviceOpen() const { return device_ != nullptr; }

  private:
    // The device, opened now if it is not; null when opening is not allowed yet or failed.
    AudioBackend* device();

    Opener opener_;
    std::unique_ptr<AudioBackend> device_;
    bool allowed_ = false;
    bool failed_ = false;
    std::optional<std::pair<std::string, bool>> waitingMusic_;
    std::optional<double> silentSince_;
};

}  // namespace engine
