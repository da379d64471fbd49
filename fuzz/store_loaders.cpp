// Fuzz target: the four store file loaders and the cloud document merge on arbitrary bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The store is never flushed here, so its directory is never touched.
    DataSaveManager store("/nonexistent/");
    for (auto table : {DataSaveManager::Table::Int, DataSaveManager::Table::Float,
                       DataSaveManager::Table::Bool, DataSaveManager::Table::String}) {
        store.loadFromBuffer(table, bytes);
        // What was loaded must encode and load back to the same table.
        DataSaveManager copy("/nonexistent/");
        const std::string encoded = store.encode(table);
        copy.loadFromBuffer(table, encoded);
        if (copy.encode(table) != encoded) __builtin_trap();
    }

    PlayerInfo info(store);
    const std::string text(bytes);  // NUL-terminated; an embedded NUL ends the document early
    info.load_cloud(text.c_str());
    return 0;
}
