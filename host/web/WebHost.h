// WebHost: the host layer of the browser build, the smallest one the game starts and plays
// with. It answers the start-up queries inside the sending call, and its store charges nothing:
// every product shows as free and a purchase is granted at once. Online play goes to the service
// it is given (the practice opponent when no match service is configured); with one, a sign-in
// succeeds at once, as the page's one local player, and without one it is answered signed out.
// Achievements, leaderboards, the cloud save and sharing are not offered in the browser, so
// their messages are dropped.
#pragma once

#include <string>

#include "game/consent/ConsentHost.h"
#include "game/host/HostLink.h"

namespace online {
class OnlineService;
}

class WebHost : public HostLink, public ConsentHost {
  public:
    // The store's three price texts, as host message 72 carries them.
    static constexpr const char* kPrices = "Free|Free|Free";

    // The privacy text of the consent screen: what the browser build keeps and sends.
    static constexpr const char* kPrivacyTextKey = "PRIVACY_WEB";

    // `country`: the two letters of the browser's region, empty when it names none.
    WebHost(std::string language, std::string country);

    // Where the game's online messages go; none: online play is not offered.
    void setOnlineService(online::OnlineService* service) { online_ = service; }

    std::string getCountry() override { return country_; }
    std::string privacyTextKey() const override { return kPrivacyTextKey; }
    // Consent details open in a new tab of the browser.
    void openUrl(const std::string& url) override;

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

  private:
    std::string language_;
    std::string country_;
    online::OnlineService* online_ = nullptr;
};
