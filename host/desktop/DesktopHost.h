// DesktopHost: the host layer of the desktop build. It answers the start-up queries (version,
// country, language, prices) inside the sending call, and the consent state's country query.
#pragma once

#include <string>
#include <string_view>

#include "game/consent/ConsentHost.h"
#include "game/host/HostLink.h"

namespace online {
class OnlineService;
}

class DesktopHost : public HostLink, public ConsentHost {
  public:
    // Name of the settings file in the writable directory.
    static constexpr const char* kSettingsFile = "host.ini";

    // Language and territory of a locale name such as "ko_KR.UTF-8".
    struct Locale {
        std::string language = "en";   // two or three lower-case letters
        std::string country = "none";  // two lower-case letters, or "none"
        bool operator==(const Locale&) const = default;
    };

    // Display texts of the three store products, already formatted.
    struct Prices {
        std::string continueOne = "$0.99";
        std::string fiveHints = "$0.99";
        std::string sixtyHints = "$4.99";
        bool operator==(const Prices&) const = default;
        // The three texts joined by "|", as host message 72 carries them.
        std::string joined() const;
    };

    // "C", "POSIX", empty or unparsable names give the defaults.
    static Locale parseLocale(std::string_view name);
    // The locale of messages: LC_ALL, else LC_MESSAGES, else LANG (the first one set and
    // non-empty).
    static Locale localeFromEnvironment();
    // Reads "price_continue", "price_hints_5" and "price_hints_60" from a file of "key = value"
    // lines ('#' starts a comment line); missing file or keys keep the defaults, and so does
    // anything but a regular file of at most 1 MiB.
    static Prices readPrices(const std::string& settingsPath);
    // The same from the text of such a file.
    static Prices parsePrices(std::string_view text);
    // The version of this build.
    static const char* buildVersion();

    DesktopHost(Locale locale, Prices prices, std::string version = buildVersion());
    // The host for this process: locale from the environment, prices from the settings file.
    static DesktopHost fromEnvironment(const std::string& settingsPath);

    const Locale& locale() const { return locale_; }
    // The consent state's country query: the territory in upper case ("KR"), or empty when the
    // locale names none.
    std::string getCountry() override;
    // Pages are not opened yet; the address is listed on stderr when MINEGRID_DEBUG is set.
    void openUrl(const std::string& url) override;

    // Where the online match messages (2 to 6, 11, 14, 15, 17, 20) go; not owned.
    void setOnlineService(online::OnlineService* service) { online_ = service; }

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

  private:
    Locale locale_;
    Prices prices_;
    std::string version_;
    online::OnlineService* online_ = nullptr;
};
