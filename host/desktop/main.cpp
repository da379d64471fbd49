// minegrid: the desktop executable. Parses the command line, builds the windowed or the
// headless app, and runs the first scene.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/headless.h"
#include "engine/headless_commands.h"
#include "host/desktop/DemoScene.h"

namespace {

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::string outDir = "out";
    std::vector<engine::HeadlessCommand> commands;
    bool scripted = false;  // commands were given, even if none
};

void printUsage() {
    std::printf(
        "usage: minegrid [--headless [--out DIR] [COMMAND...]]\n"
        "  (no flag)               open the game window\n"
        "  --headless              run without a window; with no commands, write a few\n"
        "                          screenshots of the first screen\n"
        "  --out DIR               where screenshots go (default: out)\n"
        "commands, run in order (headless only):\n%s"
        "  --help                  show this text\n",
        engine::headlessCommandHelp());
}

bool readScript(const std::string& path, std::vector<engine::HeadlessCommand>& out,
                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read script '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return engine::parseHeadlessScript(text.str(), out, error);
}

bool parse(int argc, char** argv, CommandLine& line, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--out" || arg == "--script") {
            const char* v = value();
            if (!v) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            if (arg == "--out") line.outDir = v;
            if (arg == "--script" && !readScript(v, line.commands, error)) return false;
            line.scripted = line.scripted || arg == "--script";
        } else if (arg.starts_with("--")) {
            const char* v = engine::headlessCommandTakesArgument(arg) ? value() : "";
            if (!v) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            if (!engine::parseHeadlessCommand(arg, v, line.commands, error)) return false;
            line.scripted = true;
        } else {
            *error = "unexpected argument '" + std::string(arg) + "'";
            return false;
        }
    }
    if (line.scripted && !line.headless) {
        *error = "commands like --tap need --headless";
        return false;
    }
    return true;
}

int runHeadless(const CommandLine& line) {
    std::string error;
    auto driver = engine::HeadlessDriver::create({480, 800}, &error);
    if (!driver) {
        std::fprintf(stderr, "minegrid: %s\n", error.c_str());
        return 1;
    }
    driver->runScene(DemoScene::create());
    std::vector<engine::HeadlessCommand> commands = line.commands;
    if (!line.scripted) {
        std::string ignored;
        engine::parseHeadlessScript(DemoScene::kDefaultHeadlessScript, commands, &ignored);
    }
    if (!engine::runHeadlessCommands(*driver, commands, line.outDir, &error)) {
        std::fprintf(stderr, "minegrid: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (line.headless) return runHeadless(line);
    auto app = engine::App::create({}, &error);
    if (!app) {
        std::fprintf(stderr, "minegrid: %s\n", error.c_str());
        return 1;
    }
    return app->run(DemoScene::create());
}
