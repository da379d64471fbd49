// Platform: the one installed backend, kept for the process.
#include "engine/platform.h"

namespace engine {
namespace {

std::unique_ptr<Platform>& installed() {
    static std::unique_ptr<Platform> platform;
    return platform;
}

}  // namespace

void Platform::install(std::unique_ptr<Platform> platform) {
    installed() = std::move(platform);
}

Platform* Platform::get() {
    return installed().get();
}

}  // namespace engine
