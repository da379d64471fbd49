// GdprManager: decides whether privacy consent must be asked (device country in the consent list)
// and keeps the answer in the engine's settings store.
#pragma once

#include <string>

class ConsentHost;

class GdprManager {
  public:
    static GdprManager* getInstance();

    void init();
    bool checkGdprOn();
    bool isEuCountry() const;
    void setAgree();
    void setDisAgree();
    void goDetailView();

    std::string gdpr_getDeviceCountry();
    void gdpr_openUrl(const std::string& url);
    // The host's own privacy text from the text table, or nullptr when it has none.
    const std::string* hostPrivacyText() const;

    // Where the host calls go; without a host the country is unknown and no page opens.
    // Not owned; must outlive its use.
    static void setHost(ConsentHost* host);
    // The details page's address. Its server's host and port are the settings "GDPR_SERVER_HOST"
    // (default 127.0.0.1) and "GDPR_SERVER_PORT" (default 8080); a host with other characters
    // than letters, digits, dots and dashes, or a port outside 1 to 65535, gives the default.
    std::string detailUrl() const;

    bool isEu = false;
    bool countryUnknown = false;
    bool consentApplies = false;
    bool showConsent = false;

    // Forgets the instance's fields and runs init() again (a new start, in tests).
    void restartForTest();

  private:
    GdprManager() = default;
};
