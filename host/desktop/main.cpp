// minegrid: the desktop executable. Parses the command line, builds the windowed or the
// headless app, wires the desktop host and runs the game's start-up (or a round, or the demo).
#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_read.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/headless_commands.h"
#include "engine/sdl/app.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/texture_cache.h"
#include "game/board/RoundResume.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/PlayCommand.h"
#include "game/storage/ControlStyle.h"
#include "host/desktop/DemoScene.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/HeadlessTour.h"
#include "host/desktop/InstanceLock.h"
#include "host/desktop/SafeStartHook.h"
#include "host/desktop/TextEntry.h"
#include "host/desktop/WindowMemory.h"
#include "host/desktop/online/OnlineHost.h"
#include "host/desktop/online/OnlineLaunch.h"
#include "host/desktop/online/OnlineScript.h"
#include "host/desktop/screens/ControlsScreen.h"

namespace {

// The cream of the game's screens, for the bars beside it in a window of another shape.
constexpr engine::Color4B kBackgroundColor{250, 248, 239, 255};

// What a headless --play run without commands shows: the round once its start banner is gone.
constexpr const char* kPlayShots = "wait 1.5\nshot play\n";

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool demo = false;
    std::optional<PlayCommand> play;
    bool online = false;  // --play online
    std::string onlineScript;
    std::string outDir = "out";
    std::vector<engine::HeadlessCommand> commands;
    bool scripted = false;  // commands were given, even if none
};

void printUsage() {
    std::printf(
        "usage: minegrid [--demo | --play ROUND] [--headless [--out DIR] [COMMAND...]]\n"
        "  (no flag)               open the game window\n"
        "  --play stage:N          skip the start-up screens and play stage N (1 to 1000)\n"
        "  --play time:CLASS       ... or a time-attack round of class c, b, a or master\n"
        "  --play online           ... or find an online opponent (the practice opponent\n"
        "                          unless host.ini names a match_server)\n"
        "  --demo                  show the engine's demo screen instead of the game\n"
        "  --headless              run without a window; with no commands, start on a fresh\n"
        "                          profile of its own (removed at the end), go through the\n"
        "                          menu and the stage list into stages 1 and 2, back to the\n"
        "                          menu and to the time-attack classes, play a master\n"
        "                          round in a 1920x1080 window, and write screenshots of\n"
        "                          what it shows\n"
        "  --out DIR               where screenshots go (default: out)\n"
        "commands, run in order (headless only):\n%s%s"
        "  --version               show the version\n"
        "  --help                  show this text\n",
        engine::headlessCommandHelp(), online::OnlineScript::help());
}

// Scripts are short lists of commands; a directory, a device like /dev/zero or a huge file is
// refused rather than read.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

bool readScript(const std::string& path, std::vector<engine::HeadlessCommand>& out,
                std::string* error) {
    const engine::FileRead file = engine::readRegularFile(path, kMaxScriptBytes);
    if (!file.ok()) {
        *error = "cannot read script '" + path +
                 "': " + (file.exists() ? file.error : std::string("no such file"));
        return false;
    }
    engine::Result<std::vector<engine::HeadlessCommand>> script =
        engine::parseHeadlessScript(file.bytes);
    if (!script) {
        *error = script.error();
        return false;
    }
    out.insert(out.end(), script->begin(), script->end());
    return true;
}

bool parse(int argc, char** argv, CommandLine& line, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--demo") {
            line.demo = true;
        } else if (arg == "--play") {
            const char* v = value();
            if (!v) {
                *error = "--play needs a value";
                return false;
            }
            line.online = std::string_view(v) == "online";
            if (!line.online) line.play = PlayCommand::parse(v, error);
            if (!line.online && !line.play) return false;
        } else if (arg == "--online-script") {
            const char* v = value();
            if (!v) {
                *error = "--online-script needs a value";
                return false;
            }
            line.onlineScript = v;
            line.scripted = true;
        } else if (arg == "--out" || arg == "--script") {
            const char* v = value();
            if (!v) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            if (arg == "--out") line.outDir = v;
            if (arg == "--script" && !readScript(v, line.commands, error)) return false;
            line.scripted = line.scripted || arg == "--script";
        } else if (arg.starts_with("-") && !engine::isHeadlessCommand(arg)) {
            *error = "unknown option '" + std::string(arg) + "'";
            return false;
        } else if (arg.starts_with("--")) {
            const char* v = engine::headlessCommandTakesArgument(arg) ? value() : "";
            if (!v) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            engine::Result<engine::HeadlessCommand> command = engine::parseHeadlessCommand(arg, v);
            if (!command) {
                *error = command.error();
                return false;
            }
            line.commands.push_back(std::move(command).value());
            line.scripted = true;
        } else {
            *error = "unexpected argument '" + std::string(arg) + "'";
            return false;
        }
    }
    if (line.demo && (line.play || line.online)) {
        *error = "--demo and --play do not go together";
        return false;
    }
    if (line.scripted && !line.headless) {
        *error = "commands like --tap need --headless";
        return false;
    }
    return true;
}

// The desktop host answers the game's messages and the consent state's queries. Its settings
// and records lie in the writable directory, so that must be chosen first.
void installDesktopHost() {
    const std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
    static std::unique_ptr<DesktopHost> host;
    host = DesktopHost::fromEnvironment(dataDir);
    static const std::unique_ptr<online::OnlineHost> online =
        online::OnlineHost::fromSettingsFile(dataDir + DesktopHost::kSettingsFile);
    host->setOnlineService(online.get());
    Adapter::getInstance()->setHostLink(host.get());
    GdprManager::setHost(host.get());
    installSafeStart(host->settings().safeStart);
    ControlStyle::set(ControlStyle::Kind::kMouseAndKeys);
    ControlsScreen::listenForHelpKey();
}

// The game's start-up, and its first scene: the one it chooses, or the round of --play.
std::unique_ptr<engine::Scene> startGame(AppDelegate& app, const CommandLine& line) {
    installDesktopHost();
    if (!line.play && !line.online) return app.applicationDidFinishLaunching();
    app.setUpApplication();
    if (line.online) return online::OnlineLaunch::start();
    return line.play->createScene();
}

// The window opens where it was at the last end and as large, when that still lies on a
// display and fits it; otherwise at its default place and size.
void placeWindow(SDL_Window* window, const std::optional<WindowPlace>& kept) {
    if (window == nullptr || !kept) return;
    const SDL_Rect wanted{kept->x, kept->y, kept->width, kept->height};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) continue;
        SDL_Rect overlap;
        const bool onIt = SDL_IntersectRect(&wanted, &usable, &overlap) == SDL_TRUE;
        if (!onIt || wanted.w > usable.w || wanted.h > usable.h) continue;
        SDL_SetWindowSize(window, wanted.w, wanted.h);
        SDL_SetWindowPosition(window, wanted.x, wanted.y);
        return;
    }
}

void keepWindowPlace(SDL_Window* window, const std::string& dataDir) {
    if (window == nullptr) return;
    // A maximised or full-screen window keeps the place it had before.
    if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) return;
    WindowPlace place;
    SDL_GetWindowSize(window, &place.width, &place.height);
    SDL_GetWindowPosition(window, &place.x, &place.y);
    if (!WindowMemory::write(dataDir, place)) {
        std::fprintf(stderr, "minegrid: could not keep the window's place in %s\n",
                     dataDir.c_str());
    }
}

int fail(const std::string& error) {
    std::fprintf(stderr, "minegrid: %s\n", error.c_str());
    return 1;
}

// Holds the data folder's lock for the rest of the process; false (and the reason said) when
// another process runs on the same folder.
bool lockDataFolder() {
    static std::unique_ptr<InstanceLock> held;
    engine::Result<std::unique_ptr<InstanceLock>> lock =
        InstanceLock::take(engine::FileUtils::getInstance()->getWritablePath());
    if (!lock) {
        fail(lock.error());
        return false;
    }
    held = std::move(lock).value();
    return true;
}

// A new folder under the system's temporary directory, removed with the object. Only a folder
// this run made is ever removed.
class FreshProfile {
  public:
    FreshProfile() {
        std::string pattern =
            (std::filesystem::temp_directory_path(ignored_) / "minegrid-profile-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~FreshProfile() {
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored_);
    }
    FreshProfile(const FreshProfile&) = delete;
    FreshProfile& operator=(const FreshProfile&) = delete;
    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

  private:
    std::error_code ignored_;
    std::string path_;
};

// Without commands: the tour on a fresh profile, so that every run starts like a first start.
int runTour(engine::HeadlessDriver& driver, const CommandLine& line) {
    const FreshProfile profile;
    if (profile.path().empty())
        return fail("cannot make a profile folder in the temporary directory");
    std::error_code ec;
    std::filesystem::create_directories(line.outDir, ec);
    if (ec) return fail("cannot make the screenshot folder '" + line.outDir + "': " + ec.message());
    engine::FileUtils::getInstance()->setWritablePath(profile.path());
    // The screenshots' folder, as the commands' runner makes it for the other runs.
    std::error_code ignored;
    std::filesystem::create_directories(line.outDir, ignored);
    installDesktopHost();
    AppDelegate app;
    std::string error;
    if (!HeadlessTour(driver, line.outDir).run(app, &error)) return fail(error);
    return 0;
}

int runHeadless(const CommandLine& line) {
    engine::Result<std::unique_ptr<engine::HeadlessDriver>> made =
        engine::HeadlessDriver::create({480, 800});
    if (!made) return fail(made.error());
    engine::HeadlessDriver& driver = *made;
    std::vector<engine::HeadlessCommand> commands = line.commands;
    // The built-in scripts always parse.
    const auto runBuiltIn = [&commands](std::string_view script) {
        commands = engine::parseHeadlessScript(script).valueOr({});
    };
    if (line.demo) {
        driver.runScene(DemoScene::create());
        if (!line.scripted) runBuiltIn(DemoScene::kDefaultHeadlessScript);
    } else if (!line.scripted && !line.play && !line.online) {
        return runTour(driver, line);
    } else {
        if (!lockDataFolder()) return 1;
        AppDelegate app;
        driver.runScene(startGame(app, line));
        if (!line.onlineScript.empty()) {
            online::OnlineScript script(driver, line.outDir);
            std::string error;
            return script.runFile(line.onlineScript, &error) ? 0 : fail(error);
        }
        if (!line.scripted) runBuiltIn(kPlayShots);
    }
    const engine::Status ran = engine::runHeadlessCommands(driver, commands, line.outDir);
    if (!ran) return fail(ran.error());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    CommandLine line;
    std::string error;
    if (!parse(argc, argv, line, &error)) {
        std::fprintf(stderr, "minegrid: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (line.help) {
        printUsage();
        return 0;
    }
    if (line.version) {
        std::printf("minegrid %s\n", DesktopHost::buildVersion());
        return 0;
    }
    if (line.headless) return runHeadless(line);
    if (!line.demo && !lockDataFolder()) return 1;
    if (!line.play && !line.online && !line.demo) {
        engine::TextureCache::getInstance()->prefetch(AppDelegate::firstScreenImages());
    }
    engine::AppOptions options;
    // A window of another shape shows the game with bars in its background colour.
    options.barColor = kBackgroundColor;
    auto app = engine::App::create(options);
    if (!app) return fail(app.error());
    const std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
    if (!line.demo) placeWindow(app->getNativeWindow(), WindowMemory::read(dataDir));
    TextEntry::install();
    if (line.demo) return app->run(DemoScene::create());
    AppDelegate game;
    app->setOnBackground([&game] { game.applicationDidEnterBackground(); });
    app->setOnForeground([&game] { game.applicationWillEnterForeground(); });
    const int status = app->run(startGame(game, line));
    keepWindowPlace(app->getNativeWindow(), dataDir);
    // A round still on screen when the window closes is kept for the next start.
    RoundResume::processEnding();
    return status;
}
