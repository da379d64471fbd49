// AchievementList: the achievements of host messages 46 to 61 as the achievements screen shows
// them: a title, what earns it, and for the two progress achievements the goal that unlocks them.
#pragma once

#include <array>

#include "game/host/HostMessage.h"

struct AchievementInfo {
    int number;
    const char* title;
    const char* detail;
    // Progress achievements (55, 61) unlock when the reported value reaches this; 0 for the
    // others, which unlock when their message arrives.
    int goal;
};

class AchievementList {
  public:
    static constexpr int kClearProgress = host_out::kClearProgress;
    static constexpr int kWinProgress = host_out::kWinProgress;
    static constexpr int kMasterScore = host_out::kMasterScore;

    static const std::array<AchievementInfo, 16>& all();
    // The entry of message 46 to 61, or null.
    static const AchievementInfo* find(int number);
};
