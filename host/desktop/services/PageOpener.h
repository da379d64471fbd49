// PageOpener: opens a page in the player's browser through the desktop's standard opener
// (xdg-open), only for addresses on the settings' allow-list. The opener is started directly
// with the address as its one argument, never through a shell.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/services/HostContext.h"

class PageOpener {
  public:
    static constexpr const char* kDefaultProgram = "xdg-open";
    // Starts a program with these arguments (the first is the program); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // `program` is looked up on PATH when it has no '/'.
    PageOpener(HostContext context, std::vector<std::string> allowed,
               std::string program = kDefaultProgram);

    // True when the address may be opened: an http or https address of printable characters
    // that equals an entry of the allow-list, or starts with an entry ending in '/', '=', '?' or
    // '#'.
    static bool isAllowed(std::string_view address, const std::vector<std::string>& allowed);
    // Opens the page; false (and a message) when it is refused or the opener cannot start.
    bool open(const std::string& address);

    // The way programs are started; by default spawn(). Tests put a recorder here.
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Starts the program with posix_spawnp and this argument vector (no shell); its process id,
    // or nullopt when it could not start. The caller reaps it.
    static std::optional<pid_t> start(const std::vector<std::string>& argv);
    // start(), with the child reaped in the background.
    static bool spawn(const std::vector<std::string>& argv);

  private:
    HostContext context_;
    std::vector<std::string> allowed_;
    std::string program_;
    Launcher launcher_;
};
