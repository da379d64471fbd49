// PopupType: the tags under which every popup is added to the screen or popup that opens it (at
// the popups' z-order 100). The kinds of choice dialog are among them: a dialog's tag is its kind.
#pragma once

enum PopupType : int {
    kPopupQuitApplication = 101,
    kPopupQuitGame = 102,
    kPopupRetry = 103,
    kPopupPause = 104,
    kPopupSettings = 105,
    kPopupSideBar = 106,
    kPopupGameStart = 107,
    kPopupGameOver = 108,
    kPopupMasterUnlocked = 109,
    kPopupHelp = 110,
    kPopupInvitedFriend = 111,
    kPopupAttendance = 112,
    kPopupSocialLike = 115,
    kPopupReview = 116,
    kPopupResumeRound = 117,
    kPopupHintShop = 120,
};
