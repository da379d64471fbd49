// AchievementList: titles, details and goals.
#include "host/desktop/services/AchievementList.h"

// Serves one constant table, built on the first call and returned by reference, so pointers from
// find() stay valid while the program runs. Its order is also the order of rows on the
// achievements screen.
const std::array<AchievementInfo, 16>& AchievementList::all() {
    // The size is fixed: an extra entry does not compile, but a removed one leaves a zeroed entry
    // with null texts at the end.
    static const std::array<AchievementInfo, 16> kAll = {{
        {46, "First step", "Clear stage 1", 0},
        {47, "Warming up", "Clear stage 3", 0},
        {48, "Getting the hang of it", "Clear stage 5", 0},
        {49, "Ten down", "Clear stage 10", 0},
        {50, "Steady hand", "Clear stage 30", 0},
        {51, "Halfway to a hundred", "Clear stage 50", 0},
        {52, "Centurion", "Clear stage 100", 0},
        {53, "Mine expert", "Clear stage 300", 0},
        {54, "Mine master", "Clear stage 500", 0},
        {55, "Every stage", "Clear all 1000 stages", 1000},
        {56, "Master class", "Set a time in the master class", 0},
        {57, "First victory", "Win an online game", 0},
        {58, "Rival", "Win 3 online games", 0},
        {59, "Champion", "Win 10 online games", 0},
        {60, "Legend", "Win 100 online games", 0},
        {61, "Unbeatable", "Win 500 online games", 500},
    }};
    return kAll;
}

// Null doubles as the validity check: AchievementService drops numbers that are not in the table.
const AchievementInfo* AchievementList::find(int number) {
    for (const AchievementInfo& info : all()) {
        if (info.number == number) return &info;
    }
    return nullptr;
}
