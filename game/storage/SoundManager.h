// SoundManager: background music and sound effects by their numbers, through the engine's audio,
// honouring the player's sound switch.
#pragma once

// Background music, looped. NONE stops the music and starts nothing.
enum class BGM_LIST : int {
    NONE = 0,
    MAIN_BGM = 1,
    BGM = 2,
    SINGLE_STAGE = 3,
    DARK_BGM = 4,
    DARK_STAGE_BGM = 5,
};

// Sound effects, played once.
enum class SOUND_LIST : int {
    BUTTON = 0,
    ALERT = 1,
    S_CLEAR = 2,
    NET_WIN = 3,
    NET_LOSE = 4,
    NO_UNLOCK = 5,  // a chord refused: the marks around the number do not match it
    NO_LOCK = 6,    // a chord accepted
    ITEM_USE = 7,
    COMMAND = 8,
    FLAG = 9,
    NET_INTRO = 10,
    ME_BOOM = 11,
    YOU_BOOM = 12,
    ATTEN = 13,
};

class SoundManager {
  public:
    static SoundManager* Instance();

    // Stops the current music and remembers the request; then, unless it is NONE or the sound
    // is off, starts the track from the beginning, looping. Unknown numbers only stop the music.
    void playBgm(int bgm);
    void playBgm(BGM_LIST bgm) { playBgm(static_cast<int>(bgm)); }
    void stopBgm();
    // Plays the effect once at pitch 1, centred, full gain, if the sound is on; unknown numbers
    // are ignored.
    void playSound(int sound);
    void playSound(SOUND_LIST sound) { playSound(static_cast<int>(sound)); }
    // Stops the music and every playing effect.
    void stopAllSound();
    // The last number passed to playBgm, 0 before any.
    int getBgmType() const { return bgmType_; }

    // Packaged path of a track or effect, e.g. "sound/ogg/button.ogg"; empty for unknown numbers.
    static const char* bgmFile(int bgm);
    static const char* soundFile(int sound);

  private:
    SoundManager() = default;
    int bgmType_ = 0;
};
