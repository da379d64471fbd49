// GdprManager: the start-up reading, the consent check and the agree/withdraw answers.
#include "game/consent/GdprManager.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/settings.h"
#include "game/consent/ConsentHost.h"
#include "game/storage/StringUtil.h"

namespace {

// Decides at start-up whether the consent question is shown, and stores the answer so that later
// starts can skip it. The settings store carries the state between runs: init() writes the device
// country there and reads the earlier answer, checkGdprOn() weighs the check flag against the
// country, and setAgree() or setDisAgree() records the reply. The public fields mirror that state
// for the current run. Platform calls go through g_host, so setHost() has to come before the first
// getInstance() for init() to see a country.
constexpr const char* kCountryKey = "GDPR_COUNTRY";
constexpr const char* kCheckOnKey = "GDPR_CHECK_ON";
constexpr const char* kAgreeKey = "GDPR_AGREE";
constexpr const char* kServerHostKey = "GDPR_SERVER_HOST";
constexpr const char* kServerPortKey = "GDPR_SERVER_PORT";
constexpr const char* kDefaultServerHost = "127.0.0.1";
constexpr const char* kDefaultServerPort = "8080";
constexpr long kMaxPort = 65535;
constexpr const char* kDetailPath = "/GdprServer/aosdesc.html";

// Upper-case two-letter codes, though the lookup ignores case. The size is part of the type, so
// adding a code means raising 31 too, or the list does not compile.
constexpr std::array<std::string_view, 31> kConsentCountries = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};

ConsentHost* g_host = nullptr;

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A host name or address made only of letters, digits, dots and dashes: nothing in it can turn
// the address into another scheme, user, path or query.
bool isPlainHost(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
    return true;
}

bool isPort(std::string_view port) {
    // At most five digits keep the value at or below 99999, so it cannot overflow before the range
    // check: 70000 gets that far and is then refused.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= kMaxPort;
}

engine::Settings& settings() {
    return *engine::Settings::getInstance();
}

}  // namespace

GdprManager* GdprManager::getInstance() {
    // The lambda runs once, on the first call, so init() has finished before a caller receives the
    // pointer.
    static GdprManager* instance = [] {
        auto* created = new GdprManager();
        created->init();
        return created;
    }();
    return instance;
}

void GdprManager::setHost(ConsentHost* host) {
    g_host = host;
}

void GdprManager::init() {
    const std::string country = gdpr_getDeviceCountry();
    // Stored before isEuCountry() is called below, because that method reads the country back from
    // the settings, not from this local.
    settings().setStringForKey(kCountryKey, country);
    consentApplies = settings().getBoolForKey(kAgreeKey, false);
    isEu = isEuCountry();
    countryUnknown = country.empty() || equalsIgnoreCase(country, "null");
    showConsent = false;
}

bool GdprManager::checkGdprOn() {
    if (!settings().getBoolForKey(kCheckOnKey, true)) return false;
    if (!countryUnknown && isEu) {
        consentApplies = true;
        showConsent = true;
        return true;
    }
    // An unlisted or unknown country settles the question: with the check flag off, later calls
    // return false at once until setDisAgree() turns it on again.
    settings().setBoolForKey(kAgreeKey, false);
    settings().setBoolForKey(kCheckOnKey, false);
    consentApplies = false;
    return false;
}

bool GdprManager::isEuCountry() const {
    const std::string country = settings().getStringForKey(kCountryKey, "");
    if (country.size() < 2) return false;
    // Only the first two characters are compared, so "de-DE" matches as DE. The size check above
    // keeps this view inside the string.
    const std::string_view code(country.data(), 2);
    for (std::string_view listed : kConsentCountries) {
        if (equalsIgnoreCase(code, listed)) return true;
    }
    return false;
}

void GdprManager::setAgree() {
    settings().setBoolForKey(kAgreeKey, true);
    settings().setBoolForKey(kCheckOnKey, false);
    consentApplies = true;
}

void GdprManager::setDisAgree() {
    settings().setBoolForKey(kAgreeKey, false);
    settings().setBoolForKey(kCheckOnKey, true);
    consentApplies = false;
}

std::string GdprManager::detailUrl() const {
    std::string host = settings().getStringForKey(kServerHostKey, kDefaultServerHost);
    std::string port = settings().getStringForKey(kServerPortKey, kDefaultServerPort);
    // Host and port fall back separately, so a bad port does not discard a good host.
    if (!isPlainHost(host)) host = kDefaultServerHost;
    if (!isPort(port)) port = kDefaultServerPort;
    return "http://" + host + ":" + port + kDetailPath;
}

void GdprManager::goDetailView() {
    gdpr_openUrl(detailUrl());
}

std::string GdprManager::gdpr_getDeviceCountry() {
    return g_host ? g_host->getCountry() : "";
}

const std::string* GdprManager::hostPrivacyText() const {
    if (!g_host) return nullptr;
    const std::string key = g_host->privacyTextKey();
    return key.empty() ? nullptr : StringUtil::Instance()->getText(key.c_str());
}

void GdprManager::gdpr_openUrl(const std::string& url) {
    if (g_host) g_host->openUrl(url);
}

void GdprManager::restartForTest() {
    // init() sets every field afresh.
    init();
}
