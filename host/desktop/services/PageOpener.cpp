// PageOpener: the allow-list test and starting the opener without a shell.
#include "host/desktop/services/PageOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"

// Turns a requested address into a running opener process or a message to the player. open()
// resolves a packaged page through packagedPage(), finder_ and fileAddress(), and sends other
// addresses through isAllowed(); both ways end in launch(). launch() calls launcher_, by default
// spawn(), which starts the child and waits for it on a detached thread. The result of open()
// therefore says only whether the program started, and a later failure comes back as a callback
// that launch() queues on the main thread.
extern char** environ;

namespace {

// Characters an address may hold: those of RFC 3986 without the ones a shell script would
// treat specially ("!$'()*;"), since the opener itself is often a script. No spaces, quotes or
// control characters.
bool isAddressCharacter(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    // Bytes above 0x7F are not in the list, so an address with other letters must be written
    // percent-encoded.
    return std::string_view("-._~:/?#[]@&+,=%").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

bool isWebAddress(std::string_view address) {
    // The scheme must be in lower case. Requiring it also means that the argument cannot start
    // with '-', which the opener could take for an option.
    if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
    for (const char c : address) {
        if (!isAddressCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Used for section names and also by fileAddress() for the bytes it leaves unescaped; a character
// added here changes both.
bool isSectionCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

std::string findPackagedFile(const std::string& file) {
    const std::string found = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (found.empty()) return found;
    std::error_code ec;
    // The lookup may give a relative path, but a file address needs an absolute one. An error
    // gives an empty text, which open() treats like a missing file.
    const std::filesystem::path absolute = std::filesystem::absolute(found, ec);
    return ec ? std::string() : absolute.lexically_normal().string();
}

bool endsOpen(std::string_view entry) {
    return !entry.empty() && std::string_view("/=?#").find(entry.back()) != std::string_view::npos;
}

}  // namespace

PageOpener::PageOpener(HostContext context, std::vector<std::string> allowed, std::string program)
    : context_(std::move(context)),
      allowed_(std::move(allowed)),
      program_(std::move(program)),
      launcher_(&PageOpener::spawn),
      finder_(&findPackagedFile) {}

bool PageOpener::isAllowed(std::string_view address, const std::vector<std::string>& allowed) {
    if (!isWebAddress(address)) return false;
    for (const std::string& entry : allowed) {
        // Settings entries are checked only for length when they are read, so a malformed one is
        // passed over here and the search goes on.
        if (!isWebAddress(entry)) continue;
        if (address == entry) return true;
        // "https://a.example/" must not let "https://a.example.evil/" through: the entry's
        // own last character is the boundary.
        if (endsOpen(entry) && address.starts_with(entry)) return true;
    }
    return false;
}

std::optional<std::pair<std::string, std::string>> PageOpener::packagedPage(
    std::string_view address) {
    if (!address.starts_with(kPackagedPrefix)) return std::nullopt;
    std::string_view rest = address.substr(kPackagedPrefix.size());
    std::string_view section;
    // "page:about#rate" gives "about" and "rate". An address ending in a bare '#' is refused, and
    // so is a second '#', which is no section character.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        section = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
        if (section.empty() || !std::ranges::all_of(section, [](char c) {
                return isSectionCharacter(static_cast<unsigned char>(c));
            })) {
            return std::nullopt;
        }
    }
    // The name must equal a listed one before it becomes part of a path, so no '/' or ".." can get
    // into the file name.
    if (std::ranges::find(kPackagedPages, rest) == kPackagedPages.end()) return std::nullopt;
    return std::pair{"pages/" + std::string(rest) + ".html", std::string(section)};
}

std::string PageOpener::fileAddress(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isSectionCharacter(byte) || byte == '/' || byte == '~') {
            address += c;
        } else {
            address += '%';
            // High half first: a space, 0x20, becomes "%20". A '#' in a folder name becomes "%23"
            // and so does not start a section.
            address += kHex[byte >> 4];
            address += kHex[byte & 0xF];
        }
    }
    return address;
}

bool PageOpener::open(const std::string& address) {
    if (address.starts_with(kPackagedPrefix)) {
        const auto page = packagedPage(address);
        if (!page) {
            context_.tell("did not open " + address.substr(0, 200) +
                          ": the game has no such page of its own");
            return false;
        }
        const std::string path = finder_(page->first);
        if (path.empty()) {
            context_.tell("cannot open the page " + page->first +
                          ": it is missing from the game's files");
            return false;
        }
        std::string target = fileAddress(path);
        // Added after the escaping, which would have turned the '#' into "%23".
        if (!page->second.empty()) target += "#" + page->second;
        return launch(target, page->first);
    }
    if (!isAllowed(address, allowed_)) {
        context_.tell("did not open " + address.substr(0, 200) +
                      ": it is not on the allowed_pages list of the settings");
        return false;
    }
    return launch(address, address.substr(0, 200));
}

bool PageOpener::launch(const std::string& address, const std::string& shownAs) {
    // The opener reports a missing browser only by its exit status, after open() has returned.
    auto failed = [context = context_, shownAs] {
        // The failure arrives on the waiting thread, so the message is passed to the main one.
        // Context and text are captured by copy because this PageOpener may be gone by then.
        engine::Director::getInstance()->runOnMainThread([context, shownAs] {
            context.tell("could not open " + shownAs + ": no browser or page viewer answered");
        });
    };
    if (!launcher_({program_, address}, std::move(failed))) {
        context_.tell("cannot open pages: " + program_ + " could not be started");
        return false;
    }
    return true;
}

std::optional<pid_t> PageOpener::start(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    std::vector<char*> args;
    // posix_spawnp wants non-const pointers but does not change the texts. They point into argv,
    // which outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number, not -1. Some systems report a missing program only by the child's
    // exit status 127, which spawn() then treats as a failure.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return std::nullopt;
    }
    return pid;
}

bool PageOpener::spawn(const std::vector<std::string>& argv, std::function<void()> failed) {
    const std::optional<pid_t> pid = start(argv);
    if (!pid) return false;
    // The opener hands the page to the browser and ends; reap it so it leaves no zombie, and
    // tell when it could not hand the page on.
    std::thread([child = *pid, failed = std::move(failed)] {
        int status = 0;
        // Without a status for this child nothing is known about its end, so no failure is
        // reported.
        if (waitpid(child, &status, 0) != child) return;
        // WEXITSTATUS has meaning only after a normal exit; a child ended by a signal counts as
        // failed.
        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!succeeded && failed) failed();
    }).detach();
    return true;
}
