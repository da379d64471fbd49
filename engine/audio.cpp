// Audio facade: resolves packaged names and forwards to the backend; the default backend is
// silent.
#include "engine/audio.h"

#include "engine/file_utils.h"

namespace engine {

namespace {

// Plays sounds by packaged name through one owned backend. A play call first resolves the name to
// a full path and goes no further if that is empty; stop calls pass straight through. A silent
// backend is in place from construction, so calls work before a real one is set.
class SilentAudioBackend : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    int playEffect(const std::string&, bool, float, float, float) override { return -1; }
    void stopAllEffects() override {}
};

}  // namespace

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();
    return instance;
}

Audio::Audio() : backend_(std::make_unique<SilentAudioBackend>()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Keeps backend_ non-null, which the other methods rely on when they call it unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void Audio::playMusic(const std::string& file, bool loop) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (!path.empty()) backend_->playMusic(path, loop);
}

void Audio::stopMusic() {
    backend_->stopMusic();
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return -1;
    return backend_->playEffect(path, loop, pitch, pan, gain);
}

void Audio::stopAllEffects() {
    backend_->stopAllEffects();
}

}  // namespace engine
