// Headless commands: number lists like "240,400", shot names that stay inside the out dir.
#include "engine/headless_commands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/headless.h"
#include "engine/number_text.h"

namespace engine {
namespace {

// The largest window side the headless driver draws (a 32-bit picture of 8192 x 8192 is 256 MiB).
constexpr float kMaxWindowSide = 8192.f;

// Splits at commas, trims spaces around each piece and demands exactly `count` numbers: "240, 400"
// gives 240 and 400, while "240" alone fails when two are wanted. On failure `out` may hold the
// numbers read so far, so use it only after true.
bool parseNumbers(std::string_view text, size_t count, std::vector<float>& out) {
    out.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        const std::optional<float> value = parseFiniteFloat(part);
        if (!value) return false;
        out.push_back(*value);
        // The last piece has no comma. Without this break, npos + 1 would wrap to 0, nothing would
        // be removed and the loop would not end.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out.size() == count;
}

// Letters, digits, '_', '-' and '.' leave no room for a path separator, and ".." is refused
// anywhere, even in "a..b". The name can then be joined to the output directory as it is.
bool validShotName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string_view::npos;
}

std::string_view stripDashes(std::string_view word) {
    // Removes one pair of dashes, so command-line flags and script words share the same parser.
    if (word.starts_with("--")) word.remove_prefix(2);
    return word;
}

}  // namespace

bool headlessCommandTakesArgument(std::string_view word) {
    // True for unknown words as well; isHeadlessCommand tells whether the word is a command at
    // all.
    return stripDashes(word) != "back";
}

bool isHeadlessCommand(std::string_view word) {
    word = stripDashes(word);
    // Keep this list in step with the words parseHeadlessCommand handles.
    for (std::string_view known : {"tap", "wait", "shot", "back", "drag", "pinch", "window"}) {
        if (word == known) return true;
    }
    return false;
}

Result<HeadlessCommand> parseHeadlessCommand(std::string_view word, std::string_view argument) {
    word = stripDashes(word);
    HeadlessCommand command;
    // Shared by the numeric commands: sets the kind and checks the count, so later code may index
    // `numbers` without looking at its size. The error names the word without its dashes and shows
    // the form wanted.
    const auto numbers = [&](HeadlessCommand::Kind kind, size_t count,
                             const char* form) -> Result<HeadlessCommand> {
        command.kind = kind;
        if (!parseNumbers(argument, count, command.numbers)) {
            return fail(std::string(word) + " wants " + form + ", got '" + std::string(argument) +
                        "'");
        }
        return command;
    };
    if (word == "tap") return numbers(HeadlessCommand::Kind::Tap, 2, "X,Y");
    if (word == "drag") return numbers(HeadlessCommand::Kind::Drag, 4, "X1,Y1,X2,Y2");
    if (word == "pinch") return numbers(HeadlessCommand::Kind::Pinch, 4, "X,Y,D1,D2");
    if (word == "wait") {
        Result<HeadlessCommand> wait = numbers(HeadlessCommand::Kind::Wait, 1, "SECONDS");
        // The number is looked at only when parsing succeeded. The top of the range, 3600 s, comes
        // to about 216000 stepped frames.
        if (wait && (wait->numbers[0] < 0 || wait->numbers[0] > 3600)) {
            return fail("wait wants 0 to 3600 seconds");
        }
        return wait;
    }
    if (word == "window") {
        Result<HeadlessCommand> window = numbers(HeadlessCommand::Kind::Window, 2, "WIDTH,HEIGHT");
        if (window && !(window->numbers[0] >= 1 && window->numbers[0] <= kMaxWindowSide &&
                        window->numbers[1] >= 1 && window->numbers[1] <= kMaxWindowSide)) {
            // The limit is spelled out in this text; change it together with kMaxWindowSide.
            return fail("window wants 1 to 8192 pixels a side");
        }
        return window;
    }
    if (word == "back") {
        command.kind = HeadlessCommand::Kind::Back;
        return command;
    }
    if (word == "shot") {
        std::string name(argument);
        // The extension is added again when the shot is written, so "end" and "end.png" both
        // produce end.png. A bare ".png" becomes empty and is refused below.
        if (name.ends_with(".png")) name.resize(name.size() - 4);
        if (!validShotName(name)) return fail("shot wants a plain file name, got '" + name + "'");
        command.kind = HeadlessCommand::Kind::Shot;
        command.name = name;
        return command;
    }
    return fail("unknown command '" + std::string(word) + "'");
}

// Parses the whole script before anything runs, so a bad last line means that no command is
// carried out.
Result<std::vector<HeadlessCommand>> parseHeadlessScript(std::string_view text) {
    std::vector<HeadlessCommand> commands;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Removed before the line is examined, so the `continue` below cannot stall the loop. A
        // last line without a newline takes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Trimming follows the comment cut, so "tap 240,400  # press" ends at 400. The '\r' comes
        // from files with Windows line ends.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty()) continue;
        // The first space ends the word; a line without one, such as "back", gets an empty
        // argument.
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view argument =
            space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        Result<HeadlessCommand> command = parseHeadlessCommand(word, argument);
        if (!command) return fail("line " + std::to_string(lineNumber) + ": " + command.error());
        commands.push_back(std::move(command).value());
    }
    return commands;
}

// Runs the commands in order and stops at the first failure, leaving shots already written in
// place. The `numbers` are indexed unchecked, so commands built by hand must carry as many as
// parseHeadlessCommand would give them.
Status runHeadlessCommands(HeadlessDriver& driver, const std::vector<HeadlessCommand>& commands,
                           const std::string& outDir) {
    std::error_code ec;
    // With an error code this does not throw, and the result does not stop the run: a script
    // without shots needs no directory.
    std::filesystem::create_directories(outDir, ec);
    for (const HeadlessCommand& c : commands) {
        const auto& n = c.numbers;
        switch (c.kind) {
            case HeadlessCommand::Kind::Tap:
                driver.tap(n[0], n[1]);
                break;
            case HeadlessCommand::Kind::Wait:
                driver.stepSeconds(n[0]);
                break;
            case HeadlessCommand::Kind::Back:
                driver.pressBack();
                break;
            case HeadlessCommand::Kind::Drag:
                driver.drag({n[0], n[1]}, {n[2], n[3]});
                break;
            case HeadlessCommand::Kind::Pinch:
                driver.pinch({n[0], n[1]}, n[2], n[3]);
                break;
            case HeadlessCommand::Kind::Window:
                // The new size stays for the commands that follow, so later shots have it too.
                if (Status resized = driver.setFrameSize({n[0], n[1]}); !resized) return resized;
                break;
            case HeadlessCommand::Kind::Shot: {
                const std::string path =
                    (std::filesystem::absolute(outDir, ec) / (c.name + ".png")).string();
                if (Status shot = driver.screenshot(path); !shot) return shot;
                std::printf("wrote %s\n", path.c_str());
                break;
            }
        }
    }
    return {};
}

const char* headlessCommandHelp() {
    // Adjacent literals join into one static string, which the caller must not free. It also lists
    // --script, which isHeadlessCommand does not know, so the command line has to handle that flag
    // itself.
    return "  --tap X,Y               touch down and up at a design point (480x800, y up;\n"
           "                          wider in a round shown in a wide window)\n"
           "  --wait SECONDS          let the game run for that long (in 1/60 s frames)\n"
           "  --shot NAME             write the screen to OUT/NAME.png\n"
           "  --back                  press the back key\n"
           "  --drag X1,Y1,X2,Y2      drag one finger from one point to another\n"
           "  --pinch X,Y,D1,D2       two fingers about X,Y moving from D1 to D2 apart\n"
           "  --window W,H            from now on a window of W x H pixels (as if resized;\n"
           "                          the screenshots take its size)\n"
           "  --script FILE           run the commands in FILE, one per line without the\n"
           "                          dashes (\"tap 240,400\"); '#' starts a comment\n";
}

}  // namespace engine
