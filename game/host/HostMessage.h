// HostMessage: the numbers of every message between the game and the host layer, one constant per
// message and direction. A number may mean one thing going out and another coming in (4 out: this
// device won; 4 in: the opponent cleared its board), so each direction has its own names.
#pragma once

// Sent by the game through Adapter::send.
namespace host_out {
// Online game: the player gave up through the pause dialog; the game ends as lost here.
inline constexpr int kGiveUp = 2;
// Online game: the result popup's retry button asks the opponent for a rematch.
inline constexpr int kRematch = 3;
// Online game: this device's game ended as won.
inline constexpr int kWin = 4;
// Online game: this device's game ended as lost.
inline constexpr int kLose = 5;
// Online game (two integers): own mine counter and own lives after each change.
inline constexpr int kCounter = 6;
// A play-services button touched while signed out, or the side bar's sign-in button.
inline constexpr int kSignIn = 9;
// The side bar's sign-out button.
inline constexpr int kSignOut = 10;
// Online play chosen while signed in: matchmaking with a random opponent.
inline constexpr int kQuickMatch = 11;
// The achievements button while signed in.
inline constexpr int kShowAchievements = 12;
// The leaderboards button while signed in.
inline constexpr int kShowLeaderboards = 13;
// The side bar's invite-friends button while signed in.
inline constexpr int kInviteFriends = 14;
// The side bar's invitations button while signed in.
inline constexpr int kShowInvitations = 15;
// The player accepted an invitation in the invitation dialog.
inline constexpr int kAcceptInvitation = 17;
// Online game: leaving to the main menu from the result popup or the pause dialog.
inline constexpr int kLeaveMatch = 20;
// The result popup of a won online game is built.
inline constexpr int kOnlineWinShown = 24;
// A social-page button: open the game's social-network page.
inline constexpr int kSocialPage = 25;
// The main menu's video-channel button.
inline constexpr int kVideoChannel = 26;
// The main menu's share button.
inline constexpr int kShare = 27;
// A more-games page, asked for while the cross-promotion panel is not available.
inline constexpr int kMoreGames = 28;
// (With a package id) open that package's store page; the transport sends it as kStorePageSent.
inline constexpr int kStorePage = 29;
inline constexpr int kStorePageSent = 31;
// A number-only message the transport sends as kPlainRewriteSent; no screen uses it.
inline constexpr int kPlainRewrite = 30;
inline constexpr int kPlainRewriteSent = 32;
// (With three texts: the mode "stage", "time" or "online"; the level, the time-attack class or the
// online board; "won MILLIS", "won" or "lost") a round ended, for the host's statistics. Sent once
// per round at its first end, and not for a round that goes into no record.
inline constexpr int kRoundPlayed = 33;
// A full screen is shown, and after kDialogClosed when a dialog closes.
inline constexpr int kScreenShown = 41;
// A choice dialog opens (before kDialogOpened); the consent screen at start (before kDialogClosed).
inline constexpr int kDialogOpening = 42;
// A choice dialog opens (after kDialogOpening).
inline constexpr int kDialogOpened = 43;
// A choice dialog closes (before kScreenShown); the consent screen at start (after kDialogOpening).
inline constexpr int kDialogClosed = 44;
// The player leaves for the main menu; the scene changes 0.4 s later.
inline constexpr int kToMainMenu = 45;
// The clear-level achievements of thresholds 1, 3, 5, 10, 30, 50, 100, 300, 500 are 46 to 54.
inline constexpr int kFirstClearAchievement = 46;
// (Two integers: highest cleared stage, 0) progress achievement, sent until confirmed.
inline constexpr int kClearProgress = 55;
// The master class has a best time: sent until confirmed.
inline constexpr int kMasterCleared = 56;
// The online-win achievements of thresholds 1, 3, 10, 100 are 57 to 60.
inline constexpr int kFirstWinAchievement = 57;
// (Two integers: online wins, 0) progress achievement, sent until confirmed.
inline constexpr int kWinProgress = 61;
// The achievements the host confirms are kFirstAchievement to kLastAchievement.
inline constexpr int kFirstAchievement = kFirstClearAchievement;
inline constexpr int kLastAchievement = kWinProgress;
// (Two integers: best master-class time in milliseconds or -1000, 0) the leaderboard score.
inline constexpr int kMasterScore = 62;
// (Three texts: category, action, label) an analytics event.
inline constexpr int kAnalytics = 64;
// (Text: screen name) a game's HUD is built.
inline constexpr int kScreenName = 65;
// Start-up query answered with host_in::kCountry.
inline constexpr int kCountryQuery = 66;
// Start-up query answered with host_in::kLanguage.
inline constexpr int kLanguageQuery = 67;
// (Text: the JSON document) store the cloud save.
inline constexpr int kCloudSave = 69;
// Start-up query answered with host_in::kVersion.
inline constexpr int kVersionQuery = 71;
// Start-up query answered with host_in::kPrices.
inline constexpr int kPriceQuery = 72;
// The splash scene hands over to the next scene.
inline constexpr int kSplashDone = 73;
// (Two integers: a host_product number, 0) run a purchase; success comes back as
// host_in::kPurchased.
inline constexpr int kPurchase = 74;
// (Text: the short identifier) the settings popup's identifier line was touched.
inline constexpr int kShortId = 75;
// Online game (two integers: the tool, column × 256 + row): a dig, flag, chord or hint the player
// made, for a host whose service replays the round; a host that does not replay ignores it.
inline constexpr int kMoveReport = 76;
}  // namespace host_out

// Received from the host layer through the NativeBridge entry points.
namespace host_in {
// receiveData, online game only: the opponent gave up; this device wins.
inline constexpr int kOpponentGaveUp = 2;
// receiveData, online game only: the opponent cleared its board; this device loses.
inline constexpr int kOpponentCleared = 4;
// receiveData, online game only: the opponent lost its last life; this device wins.
inline constexpr int kOpponentLost = 5;
// receiveData: the opponent is ready.
inline constexpr int kOpponentReady = 7;
// receiveData: signed in to the game service.
inline constexpr int kSignedIn = 9;
// receiveData: signed out.
inline constexpr int kSignedOut = 10;
// receiveDataII (counter, lives): the opponent's mine counter and lives.
inline constexpr int kOpponentCounter = 6;
// receiveDataII (product, purchase id): a purchase succeeded. A host that numbers its purchases
// (ids from 1, rising) gives each one's id, and the game takes a purchase only once however often
// it is given; id 0 means unnumbered, taken every time.
inline constexpr int kPurchased = 74;
// receiveDataII (count): hints granted by the host.
inline constexpr int kHintGrant = 75;
// receiveDataString: an invitation with the inviter's name.
inline constexpr int kInvitation = 16;
// receiveDataString: the opponent's name.
inline constexpr int kOpponentName = 22;
// receiveDataString: the opponent's country code.
inline constexpr int kOpponentCountry = 23;
// receiveDataString: the device's country code.
inline constexpr int kCountry = 66;
// receiveDataString: the language code; the text table is reloaded for it.
inline constexpr int kLanguage = 67;
// receiveDataString: the cloud-save document, merged into the progress.
inline constexpr int kCloudDocument = 70;
// receiveDataString: the application version.
inline constexpr int kVersion = 71;
// receiveDataString: the three price texts joined by "|".
inline constexpr int kPrices = 72;
}  // namespace host_in

// The products of host_out::kPurchase and host_in::kPurchased.
namespace host_product {
inline constexpr int kContinue = 0;
inline constexpr int kFiveHints = 1;
inline constexpr int kSixtyHints = 2;
}  // namespace host_product
