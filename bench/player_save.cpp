// Benchmark: PlayerInfo::save() with every key set, the work done after each progress setter, and
// the encoding part of it alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"

namespace {

namespace fs = std::filesystem;

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "minegrid-bench-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data())) + "/";
}

// A record whose every lasting value is set, as after some play.
void fillProgress(PlayerInfo& info) {
    info.load();
    info.createUUID();
    info.setClearLevel(120);
    for (int i = 0; i < PlayerInfo::kTimeAttackClassCount; ++i) {
        info.setTimeAttackClearTime(i, 60.0f + static_cast<float>(i));
    }
    info.callback_Achievement(host_out::kFirstAchievement);
    info.setAttendanceDay(20261223);
    info.setIncreaseWinCount();
}

void BM_PlayerSave(benchmark::State& state) {
    const std::string dir = makeTempDir();
    DataSaveManager store(dir);
    PlayerInfo info(store);
    fillProgress(info);
    for (auto _ : state) info.save();
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayerSave)->Unit(benchmark::kMicrosecond);

void BM_EncodeAllTables(benchmark::State& state) {
    const std::string dir = makeTempDir();
    DataSaveManager store(dir);
    PlayerInfo info(store);
    fillProgress(info);
    for (auto _ : state) {
        for (auto table : {DataSaveManager::Table::Int, DataSaveManager::Table::Float,
                           DataSaveManager::Table::Bool, DataSaveManager::Table::String}) {
            benchmark::DoNotOptimize(store.encode(table));
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_EncodeAllTables);

}  // namespace
