// DesktopHost: locale parsing, the price settings file, and the answers to the start-up queries.
#include "host/desktop/DesktopHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "engine/file_read.h"
#include "game/host/CountryCode.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineService.h"

#ifndef MINEGRID_VERSION
#error "MINEGRID_VERSION must be defined by the build"
#endif

namespace {

// Start-up queries, answered with the incoming string message of the same number.

constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;

bool isLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

char toLowerAscii(char c) {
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

std::string_view trimmedSpaces(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A price text must not contain the separator of message 72, or it would shift the slots.
std::string priceText(std::string_view value) {
    std::string out(value);
    std::erase(out, '|');
    return out;
}

// Messages the desktop does not act on yet are listed on stderr when MINEGRID_DEBUG is set.
void logUnhandled(int msg, const std::string& arguments) {
    if (std::getenv("MINEGRID_DEBUG") == nullptr) return;
    std::fprintf(stderr, "desktop host: message %d (%s) not handled\n", msg, arguments.c_str());
}

std::string quoted(const std::string& text) {
    constexpr size_t kShown = 80;
    return "\"" + text.substr(0, kShown) + (text.size() > kShown ? "...\"" : "\"");
}

}  // namespace

std::string DesktopHost::Prices::joined() const {
    return continueOne + "|" + fiveHints + "|" + sixtyHints;
}

DesktopHost::Locale DesktopHost::parseLocale(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    Locale locale;
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    const size_t underscore = base.find('_');
    const std::string language = lowered(base.substr(0, underscore));
    const bool plainLanguage = (language.size() == 2 || language.size() == 3) &&
                               std::all_of(language.begin(), language.end(), isLowerAscii);
    if (!plainLanguage) return locale;
    locale.language = language;
    if (underscore != std::string_view::npos) {
        const std::string_view territory = base.substr(underscore + 1);
        if (isValidCountryCode(territory)) locale.country = lowered(territory);
    }
    return locale;
}

DesktopHost::Locale DesktopHost::localeFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != 0) return parseLocale(value);
    }
    return Locale{};
}

DesktopHost::Prices DesktopHost::readPrices(const std::string& settingsPath) {
    // A FIFO, a directory or a file far larger than any settings file gives the defaults.
    const engine::FileRead file = engine::readRegularFile(settingsPath, kMaxSettingsFileBytes);
    return parsePrices(file.ok() ? file.bytes : std::string());
}

DesktopHost::Prices DesktopHost::parsePrices(std::string_view text) {
    Prices prices;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view entry = trimmedSpaces(line);
        if (entry.empty() || entry.front() == '#') continue;
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmedSpaces(entry.substr(0, equals));
        const std::string value = priceText(trimmedSpaces(entry.substr(equals + 1)));
        if (key == "price_continue") prices.continueOne = value;
        if (key == "price_hints_5") prices.fiveHints = value;
        if (key == "price_hints_60") prices.sixtyHints = value;
    }
    return prices;
}

const char* DesktopHost::buildVersion() {
    return MINEGRID_VERSION;
}

DesktopHost::DesktopHost(Locale locale, Prices prices, std::string version)
    : locale_(std::move(locale)), prices_(std::move(prices)), version_(std::move(version)) {}

DesktopHost DesktopHost::fromEnvironment(const std::string& settingsPath) {
    return DesktopHost(localeFromEnvironment(), readPrices(settingsPath));
}

std::string DesktopHost::getCountry() {
    if (!isValidCountryCode(locale_.country)) return "";
    std::string upper = locale_.country;
    std::transform(upper.begin(), upper.end(), upper.begin(), toUpperAscii);
    return upper;
}

void DesktopHost::openUrl(const std::string& url) {
    if (std::getenv("MINEGRID_DEBUG") != nullptr) {
        std::fprintf(stderr, "desktop host: page %s not opened\n", url.c_str());
    }
}

void DesktopHost::send(int msg) {
    if (online_ && online::isOnlineMessage(msg)) {
        online_->send(msg);
        return;
    }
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
            NativeBridge::receiveDataString(host_in::kPrices, prices_.joined().c_str());
            return;
        default:
            logUnhandled(msg, "");
            return;
    }
}

void DesktopHost::send(int msg, int a, int b) {
    if (online_ && online::isOnlineMessage(msg)) {
        online_->send(msg, a, b);
        return;
    }
    logUnhandled(msg, std::to_string(a) + ", " + std::to_string(b));
}

void DesktopHost::send(int msg, const std::string& text) {
    logUnhandled(msg, quoted(text));
}

void DesktopHost::send(int msg, const std::string& t1, const std::string& t2,
                       const std::string& t3) {
    logUnhandled(msg, quoted(t1) + ", " + quoted(t2) + ", " + quoted(t3));
}
