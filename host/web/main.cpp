// minegrid in the browser: the data folder kept in the browser's IndexedDB, the web host wired,
// and the game's start-up run in the page's frame loop.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/file_utils.h"
#include "engine/file_write.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"
#include "engine/sdl/sdl_platform.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/shell/AppDelegate.h"
#include "host/web/WebHost.h"
#include "host/web/WebPractice.h"
#include "host/web/online/WebMatchClient.h"

namespace {

constexpr const char* kDataDir = "/data";

// The cream of the game's screens, for the bars beside it in a window of another shape.
constexpr engine::Color4B kBackgroundColor{250, 248, 239, 255};

// Mounts the data folder on IndexedDB and reads what an earlier visit kept into it; the game
// starts (minegrid_start) once it is read and the player's face is fetched, or on an empty folder
// when the browser keeps nothing (a private window may refuse IndexedDB).
//
// Only one tab of the page's origin plays: it holds a lock for as long as it lives, which the
// browser lets go when the tab closes or crashes. Another tab says so and waits for the lock,
// then reads the folder as that tab left it. Without the lock service (a page served insecurely
// from another machine) the tab plays without it.
EM_JS(void, mountDataFolder, (const char* dir), {
    const path = UTF8ToString(dir);
    // A Korean or Japanese player's face is fetched meanwhile; without it the text shows in the
    // packaged Latin face's place-holders, but the game still starts.
    const face = {ko : "hangul.ttf", ja : "kana.ttf"}[Module.pageLanguage()];
    const faceRead =
        !face
            ? Promise.resolve()
            : fetch("fonts/" + face)
                  .then(function(response) {
                      if (!response.ok) throw new Error(response.status);
                      return response.arrayBuffer();
                  })
                  .then(function(bytes) { FS.writeFile("/fonts/" + face, new Uint8Array(bytes)); })
                  .catch(function(error) { console.warn("minegrid: no " + face + ": " + error); });
    const mount = function() {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
        FS.syncfs(
            true, function(error) {
                if (error) console.warn("minegrid: saves are not kept in this browser: " + error);
                Module.minegridSync = {running : false, again : false};
                faceRead.then(function() { Module._minegrid_start(); });
            });
    };
    if (!navigator.locks) {
        console.warn("minegrid: no lock service here: another tab may play at the same time");
        mount();
        return;
    }
    const lockName = "minegrid-data";
    const play = function() {
        Module.showOtherTab(false);
        mount();
        return new Promise(function(){});
    };
    navigator.locks.request(
        lockName, {ifAvailable : true}, function(lock) {
            if (lock) return play();
            Module.showOtherTab(true);
            navigator.locks.request(lockName, play);
        });
});

// Copies the data folder out to IndexedDB. One copy runs at a time; a change made meanwhile is
// copied once that one is done.
EM_JS(void, keepDataFolder, (), {
    const sync = Module.minegridSync;
    if (!sync) return;
    if (sync.running) {
        sync.again = true;
        return;
    }
    sync.running = true;
    FS.syncfs(
        false, function done(error) {
            if (error) console.warn("minegrid: could not keep the saves: " + error);
            if (sync.again) {
                sync.again = false;
                FS.syncfs(false, done);
                return;
            }
            sync.running = false;
        });
});

// The player's language, as the game's two letters (the page's pageLanguage).
EM_JS(char*, browserLanguage, (), { return allocateUTF8(Module.pageLanguage()); });

// The two letters of the browser's region (pageCountry), as a locale's country on the desktop:
// it decides whether the consent screen opens the first start.
EM_JS(char*, browserCountry, (), { return allocateUTF8(Module.pageCountry()); });

// A hidden tab may be the last moment the page runs, and a browser runs no animation frames for
// it: the game goes to the background at once (as a phone's application does: the round pauses
// and is kept), and what changed since the last flush (a removed round) is copied out too. A
// page being left (pagehide) goes the same way; a tab shown again comes back.
EM_JS(void, followVisibility, (), {
    document.addEventListener(
        "visibilitychange", function() {
            if (document.visibilityState == "hidden") {
                Module._minegrid_background();
            } else {
                Module._minegrid_foreground();
            }
        });
    window.addEventListener(
        "pagehide", function() { Module._minegrid_background(); });
});

engine::App* runningApp = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void minegrid_background() {
    if (runningApp) runningApp->enterBackground();
    keepDataFolder();
}

extern "C" EMSCRIPTEN_KEEPALIVE void minegrid_foreground() {
    if (runningApp) runningApp->enterForeground();
}

extern "C" EMSCRIPTEN_KEEPALIVE void minegrid_start() {
    char* language = browserLanguage();
    char* country = browserCountry();
    static WebHost host{language, country};
    free(language);
    free(country);
    // Online play goes to the match service the page's settings name, or else to the practice
    // opponent.
    static WebPractice practice;
    static online::NativeGameInbox inbox;
    static const std::unique_ptr<online::WebMatchClient> network =
        online::WebMatchClient::fromPageSettings(inbox);
    host.setOnlineService(network ? static_cast<online::OnlineService*>(network.get()) : &practice);
    // The page has one local player, signed in from the start, so online play opens at once.
    NativeBridge::receiveData(host_in::kSignedIn);
    Adapter::getInstance()->setHostLink(&host);
    GdprManager::setHost(&host);
    engine::setAfterKeptFileWrite([] { keepDataFolder(); });
    followVisibility();
    engine::AppOptions options;
    options.barColor = kBackgroundColor;
    // The page and the app live until the tab closes; the loop runs on after main returns.
    static engine::Result<std::unique_ptr<engine::App>> app = engine::App::create(options);
    if (!app) {
        std::fprintf(stderr, "minegrid: %s\n", app.error().c_str());
        return;
    }
    static AppDelegate game;
    app->setOnBackground([] { game.applicationDidEnterBackground(); });
    app->setOnForeground([] { game.applicationWillEnterForeground(); });
    runningApp = &*app;
    static_cast<void>(app->run(game.applicationDidFinishLaunching()));
}

int main() {
    engine::installSdlPlatform();
    engine::FileUtils::getInstance()->setWritablePath(kDataDir);
    mountDataFolder(kDataDir);
    return 0;
}
