// DesktopHost: locale parsing, the start-up answers and the routing of every message to the
// service that acts on it.
#include "host/desktop/DesktopHost.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/file_write.h"
#include "game/host/CountryCode.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineService.h"
#include "host/desktop/screens/HostNotice.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/NameDialog.h"
#include "host/desktop/services/SafeFile.h"

#ifndef MINEGRID_VERSION
#error "MINEGRID_VERSION must be defined by the build"
#endif

namespace {

// The explicit range keeps the answer independent of the C locale, and bytes of multi-byte
// characters simply fail it.
bool isLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

char toLowerAscii(char c) {
    // ASCII capitals lie 32 below their small letters: 'K' is 75 and becomes 107, 'k'. Other bytes
    // pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), toLowerAscii);
    return out;
}

// A package id of the store page: letters, digits, '.' and '_' only.
bool isPackageId(std::string_view id) {
    // The empty case needs its own test because all_of is true for an empty range. An id of 100
    // characters still passes.
    if (id.empty() || id.size() > 100) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_';
    });
}

// The account's login name as a first suggestion, when it makes a valid player name.
std::string suggestedName() {
    std::string name;
    // getpwuid returns null when the user has no account entry, and its record may be overwritten
    // by a later call, so the name is copied at once.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_name) {
        name = account->pw_name;
    }
    std::string ignored;
    // The reason for a refusal is dropped: this is only a suggestion, and the dialog then starts
    // from an empty one.
    return LocalProfile::validateName(name, &ignored).value_or("");
}

bool sdlClipboard(const std::string& text) {
    // SDL's clipboard needs the video subsystem. Without it this returns false before calling SDL,
    // and share() shows the text instead.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

void tellPlayer(const std::string& message) {
    std::fprintf(stderr, "minegrid: %s\n", message.c_str());
    HostNotice::show(message);
}

}  // namespace

DesktopHost::Locale DesktopHost::parseLocale(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    Locale locale;
    // With neither mark present, find_first_of gives npos and substr keeps the whole name.
    // "ko_KR.UTF-8" becomes "ko_KR".
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    const size_t underscore = base.find('_');
    const std::string language = lowered(base.substr(0, underscore));
    // The length test is what turns away "C" (one letter) and "POSIX" (five), so both return the
    // untouched defaults.
    const bool plainLanguage = (language.size() == 2 || language.size() == 3) &&
                               std::all_of(language.begin(), language.end(), isLowerAscii);
    if (!plainLanguage) return locale;
    locale.language = language;
    if (underscore != std::string_view::npos) {
        const std::string_view territory = base.substr(underscore + 1);
        // The language stands even when the territory is refused. An accepted "KR" is stored as
        // "kr"; getCountry() raises it again.
        if (isValidCountryCode(territory)) locale.country = lowered(territory);
    }
    return locale;
}

DesktopHost::Locale DesktopHost::localeFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides even if it cannot be parsed: LC_ALL=C with
        // LANG=ko_KR.UTF-8 gives "en" and "none", not Korean.
        if (value != nullptr && *value != 0) return parseLocale(value);
    }
    return Locale{};
}

const char* DesktopHost::buildVersion() {
    return MINEGRID_VERSION;
}

// Members are built in declaration order, so settings_ and context_ must stay declared ahead of
// the services that take them. The parameters are already moved from by then, which is why the
// services are given the members.
DesktopHost::DesktopHost(Locale locale, HostSettings settings, HostContext context,
                         std::string version)
    : locale_(std::move(locale)),
      settings_(std::move(settings)),
      context_(std::move(context)),
      version_(std::move(version)),
      profile_(context_),
      store_(context_, settings_.prices),
      achievements_(context_),
      statistics_(context_),
      cloud_(context_, settings_.cloudFolder),
      pages_(context_, settings_.allowedPages),
      analytics_(context_, settings_.analytics),
      clipboard_(&sdlClipboard) {
    // The callback holds this, so the host must stay at one address while the callback can run.
    achievements_.setStatisticsOpener([this] { statistics_.showStatistics(); });
}

std::unique_ptr<DesktopHost> DesktopHost::fromEnvironment(const std::string& dataDir) {
    // The two parts are joined without a separator, so one has to come with either the directory
    // or the file name.
    const std::string settingsPath = dataDir + kSettingsFile;
    engine::removeLeftoverTemp(settingsPath);
    std::error_code ec;
    if (!std::filesystem::exists(settingsPath, ec)) {
        SafeFile::write(settingsPath, HostSettings::defaultFileText());
    }
    HostContext context;
    context.dataDir = dataDir;
    context.report = &tellPlayer;
    // The settings are read after the defaults were written, so a first start goes through the
    // same reading step as later ones.
    return std::make_unique<DesktopHost>(localeFromEnvironment(), HostSettings::read(settingsPath),
                                         std::move(context));
}

std::string DesktopHost::getCountry() {
    // The consent state gets "" for a missing territory, while the game's own country query in
    // send() is answered with the stored "none".
    if (!isValidCountryCode(locale_.country)) return "";
    std::string upper = locale_.country;
    std::transform(upper.begin(), upper.end(), upper.begin(), toUpperAscii);
    return upper;
}

void DesktopHost::openUrl(const std::string&) {
    // The address names the phone's consent server; on the desktop the details are the game's
    // own page, which says what this build does with data.
    pages_.open(PageOpener::kPrivacyPage);
}

// Online and achievement messages return early, so this overload does not record them in
// analytics, even when no online service is set.
void DesktopHost::send(int msg) {
    if (online::isOnlineMessage(msg)) {
        if (online_) online_->send(msg);
        return;
    }
    if (AchievementService::handles(msg)) {
        achievements_.unlock(msg);
        return;
    }
    // Recording comes before the switch, so a message without a case of its own is still handed to
    // analytics.
    analytics_.record(msg, {});
    switch (msg) {
        case host_out::kVersionQuery:
            NativeBridge::receiveDataString(host_in::kVersion, version_.c_str());
            return;
        case host_out::kCountryQuery:
            NativeBridge::receiveDataString(host_in::kCountry, locale_.country.c_str());
            return;
        case host_out::kLanguageQuery:
            NativeBridge::receiveDataString(host_in::kLanguage, locale_.language.c_str());
            return;
        case host_out::kPriceQuery:
            NativeBridge::receiveDataString(host_in::kPrices, settings_.prices.joined().c_str());
            // Must follow the price answer: it can send the signed-in message and the cloud
            // document, which then reach the game after the prices.
            resumeSession();
            return;
        case host_out::kSignIn:
            signIn();
            return;
        case host_out::kSignOut:
            signOut();
            return;
        case host_out::kShowAchievements:
            achievements_.showAchievements();
            return;
        case host_out::kShowLeaderboards:
            achievements_.showLeaderboard(profile_.name());
            return;
        case host_out::kSocialPage:
            pages_.open(settings_.socialPage);
            return;
        case host_out::kVideoChannel:
            pages_.open(settings_.videoPage);
            return;
        case host_out::kShare:
            share();
            return;
        case host_out::kMoreGames:
            pages_.open(settings_.moreGamesPage);
            return;
        default:
            return;
    }
}

// Only the online service receives b. The local branches work from a alone, and nothing here goes
// to analytics.
void DesktopHost::send(int msg, int a, int b) {
    if (online::isOnlineMessage(msg)) {
        if (online_) online_->send(msg, a, b);
        return;
    }
    if (msg == host_out::kClearProgress || msg == host_out::kWinProgress) {
        achievements_.progress(msg, a);
    } else if (msg == host_out::kMasterScore) {
        achievements_.masterScore(a);
    } else if (msg == host_out::kPurchase) {
        store_.requestPurchase(a);
    }
}

void DesktopHost::send(int msg, const std::string& text) {
    // There is no return here: a screen name goes to the online service and is then recorded as
    // well.
    if (online_ && msg == host_out::kScreenName) online_->screenShown(text);
    analytics_.record(msg, {text});
    if (msg == host_out::kCloudSave) {
        StatisticsBook* book = statistics_.book();
        // With no statistics book the progress is still stored, accompanied by empty statistics.
        cloud_.store(text, book ? book->snapshot() : CloudStatistics{});
        achievements_.offerCloudTimes(text);
    } else if (msg == host_out::kStorePageSent) {
        openStorePage(text);
    }
}

void DesktopHost::send(int msg, const std::string& t1, const std::string& t2,
                       const std::string& t3) {
    analytics_.record(msg, {t1, t2, t3});
    if (msg == host_out::kRoundPlayed) {
        // Has to run before the snapshot below, which is meant to contain this round.
        statistics_.roundPlayed(t1, t2, t3);
        // The round reaches the cloud document at once, not only with the next progress.
        if (StatisticsBook* book = statistics_.book()) cloud_.storeStatistics(book->snapshot());
    }
}

void DesktopHost::resumeSession() {
    store_.recover();
    // Calls completeSignIn() directly, so a returning player sees no dialog and no press is
    // carried on.
    if (profile_.isSignedIn()) completeSignIn();
}

void DesktopHost::signIn() {
    // The press made again after a sign-in may be one on the sign-in button itself (made again
    // before the button turns into the sign-out button): the player is signed in already.
    if (press_.isReplaying()) return;
    // Noted before the paths split; each then ends in signedIn() or forget().
    press_.signInAsked();
    if (profile_.hasName()) {
        // The game hears of the sign-in and gets its cloud document before the press is carried
        // on.
        completeSignIn();
        press_.signedIn();
        return;
    }
    // Both callbacks can run after signIn() has returned, so they capture this, and the host must
    // outlive the dialog.
    auto onName = [this](const std::string& name) {
        std::string reason;
        if (!profile_.setName(name, &reason)) {
            failSignIn();
            return;
        }
        completeSignIn();
        press_.signedIn();
    };
    auto onCancel = [this] { failSignIn(); };
    // Without a screen to ask on (or with another host screen open) the sign-in is refused.
    const bool asked =
        HostScreen::current() == nullptr &&
        HostScreen::show(NameDialog::create(suggestedName(), onName, onCancel)) != nullptr;
    // The game gets its signed-out answer here too, so a request that could not open a dialog does
    // not stay pending.
    if (!asked) failSignIn();
}

// Shared by a fresh sign-in and a resumed session. The flag and the online name are set before the
// game is told, and the cloud document comes last.
void DesktopHost::completeSignIn() {
    profile_.setSignedIn(true);
    if (online_) online_->playerNamed(profile_.name());
    NativeBridge::receiveData(host_in::kSignedIn);
    deliverCloud();
}

void DesktopHost::failSignIn() {
    press_.forget();
    NativeBridge::receiveData(host_in::kSignedOut);
}

void DesktopHost::signOut() {
    profile_.setSignedIn(false);
    NativeBridge::receiveData(host_in::kSignedOut);
}

void DesktopHost::deliverCloud() {
    const std::optional<CloudDocument> doc = cloud_.loadDocument();
    // Without a document the game hears only that it is signed in.
    if (!doc) return;
    // Rounds played on another computer that shares the document count here too.
    if (StatisticsBook* book = statistics_.book()) {
        // A failed save is reported, but the document is still delivered below.
        if (!book->absorb(doc->statistics)) context_.tell("the statistics could not be saved");
    }
    NativeBridge::receiveDataString(host_in::kCloudDocument, doc->toJson().c_str());
}

void DesktopHost::openStorePage(const std::string& package) {
    if (!isPackageId(package)) {
        context_.tell("did not open a store page for an invalid package id");
        return;
    }
    // A packaged page is one page for every package; only a store's address takes the id.
    const bool packaged = settings_.storePage.starts_with(PageOpener::kPackagedPrefix);
    // The id is appended as it is, so a store address must end exactly where the id begins. The
    // check above keeps characters such as '&' and '/' out of it.
    pages_.open(packaged ? settings_.storePage : settings_.storePage + package);
}

void DesktopHost::share() {
    // An empty clipboard function counts as a failed copy, so the player sees the text either way.
    if (clipboard_ && clipboard_(settings_.shareText)) {
        HostNotice::show("Copied to the clipboard: " + settings_.shareText);
    } else {
        HostNotice::show("Share this: " + settings_.shareText);
    }
}
