// The host messages of an online match as the online services see them: one number travels from
// one player's game through the host and the service to the other player's game unchanged.
#pragma once

#include "game/host/HostMessage.h"

namespace online {

// Sent by the game and relayed to the opponent, who receives the same number.
inline constexpr int kMsgGiveUp = host_out::kGiveUp;
inline constexpr int kMsgRematch = host_out::kRematch;
inline constexpr int kMsgWon = host_out::kWin;
inline constexpr int kMsgLost = host_out::kLose;
inline constexpr int kMsgCounter = host_out::kCounter;  // a = mine counter, b = lives
// Sent by the game for the service to replay: a = tool, b = column × 256 + row.
inline constexpr int kMsgMove = host_out::kMoveReport;
static_assert(kMsgGiveUp == host_in::kOpponentGaveUp && kMsgWon == host_in::kOpponentCleared &&
              kMsgLost == host_in::kOpponentLost && kMsgCounter == host_in::kOpponentCounter);
// Sent by the game to the host.
inline constexpr int kMsgQuickMatch = host_out::kQuickMatch;
inline constexpr int kMsgInviteFriends = host_out::kInviteFriends;
inline constexpr int kMsgInvitations = host_out::kShowInvitations;
inline constexpr int kMsgAcceptInvitation = host_out::kAcceptInvitation;
inline constexpr int kMsgLeave = host_out::kLeaveMatch;
// Sent by the host to the game as texts.
inline constexpr int kMsgOpponentName = host_in::kOpponentName;
inline constexpr int kMsgOpponentCountry = host_in::kOpponentCountry;
// Lives of each player at the start of a round.
inline constexpr int kStartLives = 3;

// True for the numbers the desktop host hands to the online service.
inline bool isOnlineMessage(int msg) {
    switch (msg) {
        case kMsgGiveUp:
        case kMsgRematch:
        case kMsgWon:
        case kMsgLost:
        case kMsgCounter:
        case kMsgMove:
        case kMsgQuickMatch:
        case kMsgInviteFriends:
        case kMsgInvitations:
        case kMsgAcceptInvitation:
        case kMsgLeave:
            return true;
        default:
            return false;
    }
}

}  // namespace online
