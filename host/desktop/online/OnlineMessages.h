// The host message numbers of an online match, in both directions, and what a start message
// carries.
#pragma once

namespace online {

// Sent by the game and relayed to the opponent (who receives the same number).
inline constexpr int kMsgGiveUp = 2;
inline constexpr int kMsgRematch = 3;
inline constexpr int kMsgWon = 4;
inline constexpr int kMsgLost = 5;
inline constexpr int kMsgCounter = 6;  // a = mine counter, b = lives
// Sent by the game to the host.
inline constexpr int kMsgQuickMatch = 11;
inline constexpr int kMsgInviteFriends = 14;
inline constexpr int kMsgInvitations = 15;
inline constexpr int kMsgAcceptInvitation = 17;
inline constexpr int kMsgLeave = 20;
// Sent by the host to the game as texts.
inline constexpr int kMsgInvitedBy = 16;
inline constexpr int kMsgOpponentName = 22;
inline constexpr int kMsgOpponentCountry = 23;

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
