// HostSettings: parsing the "key = value" settings file and its commented default text.
#include "host/desktop/services/HostSettings.h"

#include <sstream>

#include "engine/file_read.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"

namespace {

// Builds a HostSettings by starting from the defaults and overwriting one field for each line
// whose key is recognised. read() supplies the bytes of the file, and parse() splits them into
// lines and hands every value to the helper that limits its kind: priceText, capped, addresses or
// isOn. defaultFileText() goes the other way and prints the defaults as commented lines that
// parse() skips. No state is kept between calls.
std::string_view trimmed(std::string_view s) {
    // '\r' counts as space because getline cuts only at '\n': in a file with CRLF line ends "on\r"
    // would otherwise not be read as on.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The longest prefix of at most `bytes` bytes that does not end inside a UTF-8 character.
std::string capped(std::string_view value, std::size_t bytes) {
    // The capacity passed is one more than the limit, the room a terminating zero takes: a limit
    // of 280 passes 281.
    return std::string(GameManager::fitting(value, bytes + 1));
}

// A price text must not contain the separator of message 72, or it would shift the slots, and
// is cut to what the game's price field holds.
std::string priceText(std::string_view value) {
    std::string out(value.substr(0, HostSettings::kMaxTextBytes));
    // Separators go before the final cut, so that they take no room in the price field: "$1|.99"
    // becomes "$1.99".
    std::erase(out, '|');
    return std::string(GameManager::fitting(out, GameManager::kPriceCapacity));
}

// The allowed addresses: an address too long for a browser is left out (a cut one would allow
// a different prefix), and so is every one past the hundredth.
std::vector<std::string> addresses(std::string_view value) {
    constexpr std::size_t kMaxAddresses = 100;
    std::vector<std::string> out;
    std::istringstream in{std::string(value)};
    std::string word;
    // Splits at any run of whitespace, so an empty value gives an empty list. The limit counts
    // kept addresses, so one that is too long does not use up a place.
    while (in >> word && out.size() < kMaxAddresses) {
        if (word.size() <= HostSettings::kMaxAddressBytes) out.push_back(word);
    }
    return out;
}

bool isOn(std::string_view value) {
    // The comparison is exact and in lower case; any other word, "ON" or an empty value included,
    // means off, even for safe_start, whose default is on.
    return value == "on" || value == "yes" || value == "true" || value == "1";
}

}  // namespace

std::string HostSettings::Prices::joined() const {
    // There are three slots even when a price is empty ("$0.99||$4.99"), provided that no text
    // contains '|', which priceText() ensures for values from the file.
    return continueOne + "|" + fiveHints + "|" + sixtyHints;
}

const std::string& HostSettings::Prices::of(int product) const {
    // Static because a reference is returned, which must outlive the call. The other references
    // last only as long as this Prices object.
    static const std::string kNone;
    switch (product) {
        case host_product::kContinue:
            return continueOne;
        case host_product::kFiveHints:
            return fiveHints;
        case host_product::kSixtyHints:
            return sixtyHints;
        default:
            return kNone;
    }
}

HostSettings HostSettings::read(const std::string& path) {
    // A FIFO, a directory or a file far larger than any settings file gives the defaults.
    const engine::FileRead file = engine::readRegularFile(path, kMaxFileBytes);
    // An empty text has no lines, so a failed read yields the untouched defaults.
    return parse(file.ok() ? file.bytes : std::string());
}

HostSettings HostSettings::parse(std::string_view text) {
    HostSettings settings;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view entry = trimmed(line);
        // Only a '#' at the start makes a comment. Later in the line it belongs to the value, as
        // in "page:about#rate".
        if (entry.empty() || entry.front() == '#') continue;
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        // Key and value are views into `line`, valid only until the next getline; the helpers copy
        // what they keep.
        const std::string_view key = trimmed(entry.substr(0, equals));
        const std::string_view value = trimmed(entry.substr(equals + 1));
        // A repeated key replaces the earlier value, also for allowed_pages, whose lists are not
        // joined. A key with nothing after '=' replaces a default text with an empty one.
        if (key == "price_continue") settings.prices.continueOne = priceText(value);
        if (key == "price_hints_5") settings.prices.fiveHints = priceText(value);
        if (key == "price_hints_60") settings.prices.sixtyHints = priceText(value);
        if (key == "cloud_folder") settings.cloudFolder = capped(value, kMaxPathBytes);
        if (key == "analytics") settings.analytics = isOn(value);
        if (key == "safe_start") settings.safeStart = isOn(value);
        if (key == "page_social") settings.socialPage = capped(value, kMaxAddressBytes);
        if (key == "page_video") settings.videoPage = capped(value, kMaxAddressBytes);
        if (key == "page_more_games") settings.moreGamesPage = capped(value, kMaxAddressBytes);
        if (key == "page_store") settings.storePage = capped(value, kMaxAddressBytes);
        if (key == "share_text") settings.shareText = capped(value, kMaxTextBytes);
        if (key == "allowed_pages") settings.allowedPages = addresses(value);
    }
    return settings;
}

std::string HostSettings::defaultFileText() {
    const HostSettings d;
    std::string allowed;
    for (const std::string& page : d.allowedPages) allowed += (allowed.empty() ? "" : " ") + page;
    // The values of cloud_folder, analytics and safe_start are written out here, unlike the
    // others, so a changed default in the header must be changed here too.
    return "# Minegrid desktop settings. Remove the '#' in front of a line to change it.\n"
           "#\n"
           "# Prices shown in the store (nothing is ever charged on the desktop).\n"
           "# price_continue = " +
           d.prices.continueOne + "\n# price_hints_5 = " + d.prices.fiveHints +
           "\n# price_hints_60 = " + d.prices.sixtyHints +
           "\n#\n"
           "# Folder of the cloud save; point it at a synced folder to share progress.\n"
           "# cloud_folder = /path/to/folder\n"
           "#\n"
           "# Write analytics events to analytics.log in this folder (off unless you turn it "
           "on).\n"
           "# analytics = off\n"
           "#\n"
           "# Fair starts: the first dig of a time-attack round opens an area and the board\n"
           "# needs no guess from there; a stage starts with one blank area open.\n"
           "# safe_start = on\n"
           "#\n"
           "# Pages the game can open: its own files (page:help, page:privacy, page:about,\n"
           "# with an optional #section) or web addresses, which must be on allowed_pages\n"
           "# (separated by spaces; an entry ending in / also allows every address below it).\n"
           "# page_social = " +
           d.socialPage + "\n# page_video = " + d.videoPage +
           "\n# page_more_games = " + d.moreGamesPage + "\n# page_store = " + d.storePage +
           "\n# share_text = " + d.shareText + "\n# allowed_pages = " + allowed + "\n";
}
