// Audio: looping music and one-shot effects, played through a replaceable backend (SDL_mixer in the
// application, a recording backend in tests).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    // Returns an effect id (>= 0) or -1 when it could not be played.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan,
                           float gain) = 0;
    virtual void stopAllEffects() = 0;
    // True while music or an effect is sounding; a backend that cannot tell says false.
    virtual bool isPlaying() const { return false; }
};

class Audio {
  public:
    static Audio* getInstance();
    // Replaces the backend; the default one plays nothing, and so does passing null.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // Paths are packaged-file names, resolved through FileUtils; a name that resolves to no file
    // plays nothing (playEffect returns -1). The backend receives the full path.
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f);
    void stopAllEffects();

  private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
