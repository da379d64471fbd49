// StoreFiles: generations written into every table, and each file read back whole.
#include "tests/crash/StoreFiles.h"

#include <algorithm>
#include <string_view>

#include "engine/file_read.h"

namespace {

using Table = DataSaveManager::Table;

// The same key serves all four tables. In the boolean table it is only the first of a run, 1000 to
// 1030, one key for each bit.
constexpr int32_t kGenerationKey = 1000;
// 31 bits cover every non-negative int32_t, the type the integer table stores.
constexpr int kGenerationBits = 31;
constexpr Table kTables[] = {Table::Int, Table::Float, Table::Bool, Table::String};

// The tail makes the length follow from the number: generation 100 ends in 100 % 97 = 3 dots.
// heldGeneration() rebuilds this text to compare, so writer and checker must share this function.
std::string generationText(long generation) {
    return "generation " + std::to_string(generation) + " " +
           std::string(static_cast<std::size_t>(generation % 97), '.');
}

// The generation a loaded table holds, or -1 when it holds none that makes sense.
long heldGeneration(const DataSaveManager& store, Table table) {
    switch (table) {
        case Table::Int:
            return store.getInt(kGenerationKey, -1);
        case Table::Float:
            // A float holds whole numbers exactly up to 16,777,216, so up to there this gives back
            // the very generation that was saved.
            return static_cast<long>(store.getFloat(kGenerationKey, -1.0f));
        case Table::Bool: {
            long generation = 0;
            for (int bit = 0; bit < kGenerationBits; ++bit) {
                const bool set = store.getBool(kGenerationKey + bit, false);
                // A getter returns its default for a missing key, so each bit is asked for with
                // both defaults. A stored bit answers the same twice; a missing one answers false,
                // then true.
                if (set != store.getBool(kGenerationKey + bit, true)) return -1;  // key missing
                generation |= static_cast<long>(set) << bit;
            }
            return generation;
        }
        case Table::String: {
            const std::string text = store.getString(kGenerationKey, "");
            const std::size_t space = std::string_view("generation ").size();
            if (!text.starts_with("generation ")) return -1;
            // Parsing stops at the space before the dots. Building the text again from the number
            // then catches a lost dot or a changed digit.
            const long generation = std::stol(text.substr(space));
            return text == generationText(generation) ? generation : -1;
        }
    }
    return -1;
}

}  // namespace

// The progress is built on *store_, so the store has to come first. The hint count serves as the
// generation because save() sets it to that; a negative count becomes 0.
long StoreFiles::load(const std::string& dir) {
    store_ = std::make_unique<DataSaveManager>(dir);
    progress_ = std::make_unique<PlayerInfo>(*store_);
    progress_->load();
    return std::max(0, progress_->getHintItem());
}

void StoreFiles::save(long generation) {
    store_->saveInt(kGenerationKey, static_cast<int32_t>(generation));
    store_->saveFloat(kGenerationKey, static_cast<float>(generation));
    for (int bit = 0; bit < kGenerationBits; ++bit) {
        // Generation 5 sets keys 1000 and 1002 to true and the other 29 to false. The false bits
        // are stored too, since a missing key makes the whole table count as -1.
        store_->saveBool(kGenerationKey + bit, (generation >> bit) & 1);
    }
    store_->saveString(kGenerationKey, generationText(generation));
    // Saves the whole record, and with it the values above.
    progress_->setHintItem(static_cast<int>(generation));
}

void StoreFiles::check(const std::string& dir, long atLeast,
                       std::vector<std::string>& problems) const {
    for (Table table : kTables) {
        // The empty suffix names the table's main file. The backup must meet the same atLeast as
        // the main file.
        for (std::string_view suffix : {std::string_view(), DataSaveManager::kBackupSuffix}) {
            const std::string name =
                std::string(DataSaveManager::fileName(table)) + std::string(suffix);
            const engine::FileRead file =
                engine::readRegularFile(dir + name, DataSaveManager::kMaxFileBytes);
            if (!file.ok()) {
                // Nothing of a generation that never finished its first save is required.
                if (file.exists() || atLeast > 0)
                    problems.push_back(name + ": " + (file.exists() ? file.error : "missing"));
                continue;
            }
            // A new store for each file keeps a value read from one file from standing in for a
            // value lost in the next.
            DataSaveManager read("/");
            if (!read.loadFromBuffer(table, file.bytes)) {
                problems.push_back(name + ": not whole (" + std::to_string(file.bytes.size()) +
                                   " bytes)");
                continue;
            }
            const long held = heldGeneration(read, table);
            // A held value of -1 is below even an atLeast of 0, so a file that loads but lacks a
            // sound generation is reported before any save was confirmed.
            if (held < atLeast) {
                problems.push_back(name + ": generation " + std::to_string(held) + ", saved " +
                                   std::to_string(atLeast));
            }
        }
    }
    // And through the game's own start-up reading.
    DataSaveManager store(dir);
    PlayerInfo progress(store);
    progress.load();
    // load() starts the next writer from this same count.
    if (progress.getHintItem() < atLeast && atLeast > 0) {
        problems.push_back("progress: hint count " + std::to_string(progress.getHintItem()) +
                           ", saved " + std::to_string(atLeast));
    }
}
