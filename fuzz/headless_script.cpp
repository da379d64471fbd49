// Fuzz target: arbitrary bytes as a headless script. Every command parsed must be one the driver
// can run: the right count of finite numbers, waits in range, shot names that stay in the out dir.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/headless_commands.h"

namespace {

using Kind = engine::HeadlessCommand::Kind;

std::size_t numberCount(Kind kind) {
    switch (kind) {
        case Kind::Tap:
        case Kind::Window:
            return 2;
        case Kind::Wait:
            return 1;
        case Kind::Drag:
        case Kind::Pinch:
            return 4;
        case Kind::Shot:
        case Kind::Back:
            return 0;
    }
    return 0;
}

bool runnable(const engine::HeadlessCommand& command) {
    if (command.numbers.size() != numberCount(command.kind)) return false;
    for (float n : command.numbers) {
        if (!std::isfinite(n)) return false;
    }
    if (command.kind == Kind::Wait && (command.numbers[0] < 0 || command.numbers[0] > 3600)) {
        return false;
    }
    if (command.kind == Kind::Window && !(command.numbers[0] >= 1 && command.numbers[0] <= 8192 &&
                                          command.numbers[1] >= 1 && command.numbers[1] <= 8192)) {
        return false;
    }
    if (command.kind == Kind::Shot) {
        return !command.name.empty() && command.name.find('/') == std::string::npos &&
               command.name.find("..") == std::string::npos;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Result<std::vector<engine::HeadlessCommand>> script =
        engine::parseHeadlessScript(text);
    if (!script) {
        if (!script.error().starts_with("line ")) __builtin_trap();
        return 0;
    }
    for (const auto& command : *script) {
        if (!runnable(command)) __builtin_trap();
    }
    return 0;
}
