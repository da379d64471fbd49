// SoundManager: the track and effect files and their playing through engine::Audio.
#include "game/storage/SoundManager.h"

#include <array>

#include "engine/audio.h"
#include "game/progress/PlayerInfo.h"

namespace {

// Every file is "sound/ogg/<name>.ogg"; index = the enumeration value.
constexpr std::array<const char*, 6> BGM_FILES = {
    "",
    "sound/ogg/main_bgm.ogg",
    "sound/ogg/bgm.ogg",
    "sound/ogg/single_stage.ogg",
    "sound/ogg/dark_bgm.ogg",
    "sound/ogg/dark_stage_bgm.ogg",
};

// The order must follow SOUND_LIST, so a new effect goes at the end of both. The size has to match
// the rows: with one row too few the last entry would be a null pointer, which playSound reads
// through.
constexpr std::array<const char*, 14> SOUND_FILES = {
    "sound/ogg/button.ogg",   "sound/ogg/alert.ogg",     "sound/ogg/s_clear.ogg",
    "sound/ogg/net_win.ogg",  "sound/ogg/net_lose.ogg",  "sound/ogg/no_unlock.ogg",
    "sound/ogg/no_lock.ogg",  "sound/ogg/item_use.ogg",  "sound/ogg/command.ogg",
    "sound/ogg/flag.ogg",     "sound/ogg/net_intro.ogg", "sound/ogg/me_boom.ogg",
    "sound/ogg/you_boom.ogg", "sound/ogg/atten.ogg",
};

// Asked at each play request, so switching the sound off silences the next request but does not
// stop a track already looping.
bool soundOn() {
    return PlayerInfo::getInstance()->isSound();
}

}  // namespace

SoundManager* SoundManager::Instance() {
    static SoundManager instance;
    return &instance;
}

const char* SoundManager::bgmFile(int bgm) {
    // Checked before the cast, since -1 as size_t would become a huge index.
    if (bgm < 0 || bgm >= static_cast<int>(BGM_FILES.size())) return "";
    return BGM_FILES[static_cast<size_t>(bgm)];
}

const char* SoundManager::soundFile(int sound) {
    if (sound < 0 || sound >= static_cast<int>(SOUND_FILES.size())) return "";
    return SOUND_FILES[static_cast<size_t>(sound)];
}

void SoundManager::playBgm(int bgm) {
    engine::Audio::getInstance()->stopMusic();
    // Stored before the early return, so getBgmType reports a track requested while the sound was
    // off.
    bgmType_ = bgm;
    const char* file = bgmFile(bgm);
    if (*file == '\0' || !soundOn()) return;
    engine::Audio::getInstance()->playMusic(file, true);
}

// Leaves bgmType_ alone, so the stopped track can be started again with playBgm(getBgmType()).
void SoundManager::stopBgm() {
    engine::Audio::getInstance()->stopMusic();
}

void SoundManager::playSound(int sound) {
    const char* file = soundFile(sound);
    if (*file == '\0' || !soundOn()) return;
    engine::Audio::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

void SoundManager::stopAllSound() {
    engine::Audio::getInstance()->stopMusic();
    engine::Audio::getInstance()->stopAllEffects();
}
