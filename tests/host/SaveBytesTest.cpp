// SaveBytes: the four save files of a fixed progress record, byte for byte. The expected files
// were written by the x86-64 build; the arm64 build runs the same test under qemu, so a save
// moved between the two kinds of device reads back the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kFiles[] = {"intData.dat", "floatData.dat", "boolData.dat", "strData.dat"};

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record with every kind of lasting value set away from its default.
void fillProgress(DataSaveManager& store, PlayerInfo& player) {
    store.saveString(PlayerInfo::KEY_UUID, "0F1E2D3C-4B5A-1978-8695-A4B3C2D1E0F9");
    player.load();
    player.setHintItem(12);
    player.setClearLevel(37);
    player.setTimeAttackClearTime(0, 50.25f);
    player.setTimeAttackClearTime(1, 41.5f);
    player.setTimeAttackClearTime(3, 95.125f);
    player.callback_Achievement(host_out::kFirstAchievement);
    player.callback_Achievement(host_out::kLastAchievement);
    player.setAttendanceDay(20261223);
    player.setIncreaseWinCount();
    player.setFacebookLikePopup(true);
    player.setReviewPopup(true);
    player.setSound(false);
    player.setTipScreenCount();
    player.setUseAgree();
    player.setContinueAble(true);
}

TEST(SaveBytes, SaveFilesMatchThoseOfTheReferenceBuild) {
    TempDir temp;
    DataSaveManager store(temp.dir());
    PlayerInfo player(store);
    fillProgress(store, player);
    const std::filesystem::path expected =
        std::filesystem::path(MINEGRID_TEST_FIXTURES) / "savebytes";
    for (const char* name : kFiles) {
        EXPECT_EQ(bytesOf(temp.file(name)), bytesOf(expected / name)) << name;
    }
}

}  // namespace
