// SDL_main: the phone application's game thread. SDL's phone port starts it on its own thread
// once the activity has its surface, with the activity's arguments; it runs the same start-up,
// frame loop, input and audio as the desktop game and returns when the application ends.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/texture_cache.h"
#include "game/shell/AppDelegate.h"

namespace {

// "--assets DIR": where the packaged files were unpacked; "--data DIR": the writable directory.
// Both default to the engine's own choice.
void applyArguments(int argc, char* argv[]) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        // Normal form: the engine refuses file names that step up a directory.
        const std::string value = std::filesystem::path(argv[i + 1]).lexically_normal().string();
        if (name == "--assets") files->setSearchPaths({value});
        if (name == "--data") files->setWritablePath(value);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
    applyArguments(argc, argv);
    engine::installSdlPlatform();
    engine::TextureCache::getInstance()->prefetch(AppDelegate::firstScreenImages());
    auto app = engine::App::create({});
    if (!app) {
        std::fprintf(stderr, "minegrid: %s\n", app.error().c_str());
        return 1;
    }
    AppDelegate game;
    app->setOnBackground([&game] { game.applicationDidEnterBackground(); });
    app->setOnForeground([&game] { game.applicationWillEnterForeground(); });
    const int status = app->run(game.applicationDidFinishLaunching());
    game.applicationWillTerminate();
    return status;
}
