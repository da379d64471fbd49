// makeFlagSprite: the national code checked before it names a file.
#include "game/hud/FlagSprite.h"

#include <string>

#include "engine/sprite.h"
#include "game/host/CountryCode.h"

namespace {

constexpr const char* kNoFlag = "flag/none.png";

std::string flagFile(const char* code) {
    if (!code || !isValidCountryCode(code)) return kNoFlag;
    return std::string("flag/") + code + ".png";
}

}  // namespace

std::unique_ptr<engine::Sprite> makeFlagSprite(const char* code) {
    auto flag = engine::Sprite::create(flagFile(code));
    return flag ? std::move(flag) : engine::Sprite::create(kNoFlag);
}
