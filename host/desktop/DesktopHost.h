// DesktopHost: the host layer of the desktop build. It answers the start-up queries inside the
// sending call and hands every other message a player can cause to its services: sign-in with a
// local profile, the store, achievements and leaderboards, the cloud save, pages, sharing and
// analytics. Messages of online play go to a separate link (see setOnline).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/consent/ConsentHost.h"
#include "game/host/HostLink.h"
#include "host/desktop/SignInPress.h"
#include "host/desktop/services/AchievementService.h"
#include "host/desktop/services/AnalyticsLog.h"
#include "host/desktop/services/CloudSave.h"
#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/HostSettings.h"
#include "host/desktop/services/LocalProfile.h"
#include "host/desktop/services/PageOpener.h"
#include "host/desktop/services/StatisticsService.h"
#include "host/desktop/services/StoreService.h"

namespace online {
class OnlineService;
}

class DesktopHost : public HostLink, public ConsentHost {
  public:
    static constexpr const char* kSettingsFile = HostSettings::kFileName;

    // Language and territory of a locale name such as "ko_KR.UTF-8".
    struct Locale {
        std::string language = "en";   // two or three lower-case letters
        std::string country = "none";  // two lower-case letters, or "none"
        bool operator==(const Locale&) const = default;
    };
    // Copies a text to the desktop's clipboard; true when it got there.
    using Clipboard = std::function<bool(const std::string&)>;

    // "C", "POSIX", empty or unparsable names give the defaults.
    static Locale parseLocale(std::string_view name);
    // The locale of messages: LC_ALL, else LC_MESSAGES, else LANG (the first one set and
    // non-empty).
    static Locale localeFromEnvironment();
    // The version of this build.
    static const char* buildVersion();

    DesktopHost(Locale locale, HostSettings settings, HostContext context,
                std::string version = buildVersion());
    // The host for this process: locale from the environment, settings from the settings file
    // of the data directory (written with its defaults, commented, when there is none), and
    // messages for the player on stderr and over the game.
    static std::unique_ptr<DesktopHost> fromEnvironment(const std::string& dataDir);

    const Locale& locale() const { return locale_; }
    // The consent state's country query: the territory in upper case ("KR"), or empty when the
    // locale names none.
    std::string getCountry() override;
    // The consent details page: the packaged privacy page, whatever address the game names.
    void openUrl(const std::string& url) override;
    // The consent screens say what the desktop build does: everything stays on this computer,
    // analytics are off unless turned on.
    std::string privacyTextKey() const override { return kPrivacyTextKey; }
    static constexpr const char* kPrivacyTextKey = "PRIVACY_DESKTOP";

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

    // Where the online match messages (2 to 6, 11, 14, 15, 17, 20) go; not owned. They are
    // ignored while none is set.
    void setOnlineService(online::OnlineService* service) { online_ = service; }

    void setClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    LocalProfile& profile() { return profile_; }
    StoreService& store() { return store_; }
    AchievementService& achievements() { return achievements_; }
    StatisticsService& statistics() { return statistics_; }
    CloudSave& cloud() { return cloud_; }
    PageOpener& pages() { return pages_; }
    AnalyticsLog& analytics() { return analytics_; }
    const HostSettings& settings() const { return settings_; }

  private:
    // After the last start-up query (the progress is loaded by then): grants left pending by a
    // crash, and the sign-in of a player who was signed in when the game last ran.
    void resumeSession();
    void signIn();
    void completeSignIn();
    // The sign-in was cancelled or could not be done: the game hears the player is signed out.
    void failSignIn();
    void signOut();
    void deliverCloud();
    void openStorePage(const std::string& package);
    void share();

    Locale locale_;
    HostSettings settings_;
    HostContext context_;
    std::string version_;
    LocalProfile profile_;
    StoreService store_;
    AchievementService achievements_;
    StatisticsService statistics_;
    CloudSave cloud_;
    PageOpener pages_;
    AnalyticsLog analytics_;
    Clipboard clipboard_;
    online::OnlineService* online_ = nullptr;
    // The press that asked for the sign-in in progress, carried on once it succeeds.
    SignInPress press_;
};
