// HostSettings: the desktop host's settings file ("key = value" lines in the data directory):
// store prices, the cloud folder, the analytics switch and the pages the host may open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HostSettings {
    // Display texts of the three store products, already formatted.
    struct Prices {
        std::string continueOne = "$0.99";
        std::string fiveHints = "$0.99";
        std::string sixtyHints = "$4.99";
        bool operator==(const Prices&) const = default;
        // The three texts joined by "|", as host message 72 carries them.
        std::string joined() const;
        // The text of product 0, 1 or 2; empty for any other number.
        const std::string& of(int product) const;
    };

    // Name of the file in the data directory.
    static constexpr const char* kFileName = "host.ini";

    Prices prices;
    // Where the cloud document is kept; empty means "cloud" inside the data directory.
    std::string cloudFolder;
    // Analytics events are written to a local file only when this is on ("analytics = on").
    bool analytics = false;
    // Fair starts ("safe_start = off" turns them off): a time-attack round's first dig opens an
    // area and needs no guess from there, a stage starts with one blank area open.
    bool safeStart = true;
    // Addresses of the pages the game asks for: by default the game's own packaged pages
    // ("page:NAME", see PageOpener), which need no allow-list entry.
    std::string socialPage = "page:about";
    std::string videoPage = "page:help";
    std::string moreGamesPage = "page:about#more-games";
    // The store page of a package is this address followed by the package id (a packaged page
    // is opened as it is).
    std::string storePage = "page:about#rate";
    // The text copied to the clipboard to share the game.
    std::string shareText =
        "Minegrid, a mine-finding puzzle with 1000 stages, time attack and "
        "online duels.";
    // Other addresses the host may open: an entry matches itself, and an entry ending in '/',
    // '=', '?' or '#' also matches every address that starts with it.
    std::vector<std::string> allowedPages;

    static constexpr size_t kMaxFileBytes = 1u << 20;
    // Each text is cut to what fits where it is used: a price to the game's price field, a
    // page address to what a browser takes, a folder to a path, the share text to a notice.
    static constexpr size_t kMaxAddressBytes = 2048;
    static constexpr size_t kMaxPathBytes = 4095;
    static constexpr size_t kMaxTextBytes = 280;

    // Reads the file at `path`; a missing file or key keeps the default, and so does anything
    // but a regular file of at most kMaxFileBytes.
    static HostSettings read(const std::string& path);
    // The same from the text of such a file ('#' starts a comment line, unknown keys are
    // ignored).
    static HostSettings parse(std::string_view text);
    // A commented file listing every key with its default, written for the player to edit.
    static std::string defaultFileText();
};
