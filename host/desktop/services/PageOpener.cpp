// PageOpener: the allow-list test and starting the opener without a shell.
#include "host/desktop/services/PageOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace {

// Characters an address may hold: those of RFC 3986 without the ones a shell script would
// treat specially ("!$'()*;"), since the opener itself is often a script. No spaces, quotes or
// control characters.
bool isAddressCharacter(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("-._~:/?#[]@&+,=%").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

bool isWebAddress(std::string_view address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
    for (const char c : address) {
        if (!isAddressCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool endsOpen(std::string_view entry) {
    return !entry.empty() && std::string_view("/=?#").find(entry.back()) != std::string_view::npos;
}

}  // namespace

PageOpener::PageOpener(HostContext context, std::vector<std::string> allowed, std::string program)
    : context_(std::move(context)),
      allowed_(std::move(allowed)),
      program_(std::move(program)),
      launcher_(&PageOpener::spawn) {}

bool PageOpener::isAllowed(std::string_view address, const std::vector<std::string>& allowed) {
    if (!isWebAddress(address)) return false;
    for (const std::string& entry : allowed) {
        if (!isWebAddress(entry)) continue;
        if (address == entry) return true;
        // "https://a.example/" must not let "https://a.example.evil/" through: the entry's
        // own last character is the boundary.
        if (endsOpen(entry) && address.starts_with(entry)) return true;
    }
    return false;
}

bool PageOpener::open(const std::string& address) {
    if (!isAllowed(address, allowed_)) {
        context_.tell("did not open " + address.substr(0, 200) +
                      ": it is not on the allowed_pages list of the settings");
        return false;
    }
    if (!launcher_({program_, address})) {
        context_.tell("cannot open pages: " + program_ + " could not be started");
        return false;
    }
    return true;
}

std::optional<pid_t> PageOpener::start(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return std::nullopt;
    }
    return pid;
}

bool PageOpener::spawn(const std::vector<std::string>& argv) {
    const std::optional<pid_t> pid = start(argv);
    if (!pid) return false;
    // The opener hands the page to the browser and ends; reap it so it leaves no zombie.
    std::thread([child = *pid] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
