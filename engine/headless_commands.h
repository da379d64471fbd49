// Headless commands: the tap/wait/shot/back/drag/pinch/window steps the command line and script
// files give the headless driver, their parsing, and running them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace engine {

class HeadlessDriver;

struct HeadlessCommand {
    enum class Kind { Tap, Wait, Shot, Back, Drag, Pinch, Window };
    Kind kind = Kind::Wait;
    // tap x,y; wait s; drag x1,y1,x2,y2; pinch x,y,d1,d2; window width,height
    std::vector<float> numbers;
    std::string name;  // shot
};

// One command from its word ("tap", "wait", ...; a leading "--" is allowed) and its argument.
// Fails for an unknown word or a malformed argument.
Result<HeadlessCommand> parseHeadlessCommand(std::string_view word, std::string_view argument);
// Words that take no argument.
bool headlessCommandTakesArgument(std::string_view word);
// Whether the word (a leading "--" is allowed) names a command.
bool isHeadlessCommand(std::string_view word);
// A script: one command per line ("tap 240,400"), blank lines and '#' comments ignored. Fails
// at the first bad line, naming it.
Result<std::vector<HeadlessCommand>> parseHeadlessScript(std::string_view text);
// Runs the commands; shots go to outDir/NAME.png and each written path is printed as
// "wrote PATH". Fails when a screenshot cannot be written or the window cannot take its size.
Status runHeadlessCommands(HeadlessDriver& driver, const std::vector<HeadlessCommand>& commands,
                           const std::string& outDir);
// The flags, for --help.
const char* headlessCommandHelp();

}  // namespace engine
