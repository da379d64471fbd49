// IdleClosingAudio: nothing opens before the first frame, the device opens when something is to
// play and closes after a silence, and a device that cannot be opened is not asked for again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/idle_closing_audio.h"

using engine::AudioBackend;
using engine::fail;
using engine::IdleClosingAudio;
using engine::Result;

namespace {

// What happened to the devices the opener made, shared with the test after they are gone.
struct DeviceLog {
    int opened = 0;
    int closed = 0;
    bool sounding = false;
    std::vector<std::string> played;
};

class FakeDevice : public AudioBackend {
  public:
    explicit FakeDevice(DeviceLog& log) : log_(log) { ++log_.opened; }
    ~FakeDevice() override { ++log_.closed; }
    void playMusic(const std::string& path, bool) override {
        log_.played.push_back("music " + path);
    }
    void stopMusic() override { log_.played.push_back("stop music"); }
    int playEffect(const std::string& path, bool, float, float, float) override {
        log_.played.push_back("effect " + path);
        return 3;
    }
    void stopAllEffects() override { log_.played.push_back("stop effects"); }
    bool isPlaying() const override { return log_.sounding; }

  private:
    DeviceLog& log_;
};

IdleClosingAudio::Opener openerFor(DeviceLog& log) {
    return [&log]() -> Result<std::unique_ptr<AudioBackend>> {
        return std::unique_ptr<AudioBackend>(std::make_unique<FakeDevice>(log));
    };
}

TEST(IdleClosingAudio, KeepsTheMusicAskedForBeforeOpeningIsAllowed) {
    DeviceLog log;
    IdleClosingAudio audio(openerFor(log));
    audio.playMusic("first.ogg", true);
    EXPECT_EQ(audio.playEffect("click.ogg", false, 1, 0, 1), -1);
    audio.playMusic("menu.ogg", true);
    EXPECT_EQ(log.opened, 0);
    EXPECT_TRUE(std::isinf(audio.secondsUntilUpdate()));
    audio.allowOpening();
    EXPECT_EQ(log.opened, 1);
    EXPECT_EQ(log.played, std::vector<std::string>{"music menu.ogg"});
    EXPECT_EQ(audio.playEffect("click.ogg", false, 1, 0, 1), 3);
}

TEST(IdleClosingAudio, ClosesAfterASilenceAndReopensToPlay) {
    DeviceLog log;
    IdleClosingAudio audio(openerFor(log));
    audio.allowOpening();
    ASSERT_TRUE(audio.isDeviceOpen());
    EXPECT_LE(audio.secondsUntilUpdate(), IdleClosingAudio::kCheckEverySeconds);

    // Sounding keeps it open however long it lasts.
    log.sounding = true;
    for (double t = 0; t <= 20; t += 1) audio.update(t);
    EXPECT_TRUE(audio.isDeviceOpen());

    // Silent: closed once the silence has lasted long enough, not before.
    log.sounding = false;
    audio.update(21);
    audio.update(21 + IdleClosingAudio::kCloseAfterSeconds - 0.5);
    EXPECT_TRUE(audio.isDeviceOpen());
    audio.update(21 + IdleClosingAudio::kCloseAfterSeconds);
    EXPECT_FALSE(audio.isDeviceOpen());
    EXPECT_EQ(log.closed, 1);
    EXPECT_TRUE(std::isinf(audio.secondsUntilUpdate()));

    // Stopping needs no device; playing opens one again.
    audio.stopMusic();
    audio.stopAllEffects();
    EXPECT_EQ(log.opened, 1);
    EXPECT_EQ(audio.playEffect("click.ogg", false, 1, 0, 1), 3);
    EXPECT_EQ(log.opened, 2);

    // A sound played during a silence starts the count again.
    audio.update(40);
    audio.playEffect("click.ogg", false, 1, 0, 1);
    audio.update(40 + IdleClosingAudio::kCloseAfterSeconds);
    EXPECT_TRUE(audio.isDeviceOpen());
}

TEST(IdleClosingAudio, PlaysSilentlyWhenNoDeviceOpens) {
    int attempts = 0;
    IdleClosingAudio audio([&attempts]() -> Result<std::unique_ptr<AudioBackend>> {
        ++attempts;
        return fail("no sound card");
    });
    audio.allowOpening();
    audio.playMusic("menu.ogg", true);
    EXPECT_EQ(audio.playEffect("click.ogg", false, 1, 0, 1), -1);
    audio.update(100);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(attempts, 1);
}

}  // namespace
