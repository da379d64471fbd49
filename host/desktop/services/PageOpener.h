// PageOpener: opens a page in the player's browser through the desktop's standard opener
// (xdg-open): the game's own packaged pages ("page:help", "page:privacy", "page:about", each with
// an optional "#section"), and other addresses only when they are on the settings' allow-list.
// The opener is started directly with the address as its one argument, never through a shell;
// when it cannot start, or ends in failure (no browser), the player is told.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/services/HostContext.h"

class PageOpener {
  public:
    static constexpr const char* kDefaultProgram = "xdg-open";
    static constexpr std::string_view kPackagedPrefix = "page:";
    // The pages the game ships, as "pages/<name>.html" among its packaged files.
    static constexpr std::array<std::string_view, 3> kPackagedPages = {"help", "privacy", "about"};
    // The consent screen's "Learn more": what the desktop build does with data.
    static constexpr const char* kPrivacyPage = "page:privacy";

    // Starts a program with these arguments (the first is the program); true when it started.
    // `failed` is to be called, from any thread, if the program ends in failure.
    using Launcher =
        std::function<bool(const std::vector<std::string>& argv, std::function<void()> failed)>;
    // The full path of a packaged file, or empty when the game has no such file.
    using FileFinder = std::function<std::string(const std::string& file)>;

    // `program` is looked up on PATH when it has no '/'.
    PageOpener(HostContext context, std::vector<std::string> allowed,
               std::string program = kDefaultProgram);

    // True when the address may be opened: an http or https address of printable characters
    // that equals an entry of the allow-list, or starts with an entry ending in '/', '=', '?' or
    // '#'.
    static bool isAllowed(std::string_view address, const std::vector<std::string>& allowed);
    // The packaged file and section of "page:NAME[#SECTION]" ("pages/NAME.html", "SECTION"), or
    // nullopt when the address names no page the game ships or the section is not a plain word.
    static std::optional<std::pair<std::string, std::string>> packagedPage(
        std::string_view address);
    // A file address for an absolute path, with every byte outside the unreserved set escaped.
    static std::string fileAddress(std::string_view path);

    // Opens the page; false (and a message) when it is refused, missing or the opener cannot
    // start. An opener that starts and then fails is reported later, on the main thread.
    bool open(const std::string& address);

    // The way programs are started; by default spawn(). Tests put a recorder here.
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Where packaged files are found; by default the engine's packaged-file lookup.
    void setFileFinder(FileFinder finder) { finder_ = std::move(finder); }
    // Starts the program with posix_spawnp and this argument vector (no shell); its process id,
    // or nullopt when it could not start. The caller reaps it.
    static std::optional<pid_t> start(const std::vector<std::string>& argv);
    // start(), with the child reaped in the background and `failed` called (on that thread)
    // when it ends with a status other than 0.
    static bool spawn(const std::vector<std::string>& argv, std::function<void()> failed);

  private:
    bool launch(const std::string& address, const std::string& shownAs);

    HostContext context_;
    std::vector<std::string> allowed_;
    std::string program_;
    Launcher launcher_;
    FileFinder finder_;
};
