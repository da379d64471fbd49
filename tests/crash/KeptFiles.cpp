// The kinds of kept files the kill test covers: the game's save files, the settings store, and
// the desktop host's databases and JSON files, and the round in progress.
#include "tests/crash/KeptFiles.h"

#include "tests/crash/HostDatabases.h"
#include "tests/crash/HostFiles.h"
#include "tests/crash/RoundSaveFile.h"
#include "tests/crash/SettingsFile.h"
#include "tests/crash/StoreFiles.h"

std::vector<std::unique_ptr<KeptFiles>> allKeptFiles() {
    std::vector<std::unique_ptr<KeptFiles>> kinds;
    kinds.push_back(std::make_unique<StoreFiles>());
    kinds.push_back(std::make_unique<SettingsFile>());
    kinds.push_back(std::make_unique<HostDatabases>());
    kinds.push_back(std::make_unique<HostFiles>());
    kinds.push_back(std::make_unique<RoundSaveFile>());
    return kinds;
}
