// The sign-in dialog typed into as a player types: SDL key and text events pushed into the
// desktop app's own loop (SDL's dummy video driver), in bursts as a fast typist's keys arrive
// within one frame, and the name that reaches the profile and the session.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "host/desktop/TextEntry.h"
#include "host/desktop/screens/NameDialog.h"
#include "host/desktop/services/LocalProfile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// One event as SDL queues it: typed text, or a key going down or up.
struct Typed {
    enum Kind { Text, Down, Repeat, Up } kind;
    SDL_Keycode key = SDLK_UNKNOWN;
    std::string text;
    Uint16 modifiers = KMOD_NONE;
};

Typed text(std::string s) {
    return {Typed::Text, SDLK_UNKNOWN, std::move(s)};
}

// A key pressed and released, with the text it types, if any.
std::vector<Typed> key(SDL_Keycode k, std::string typed = "") {
    std::vector<Typed> out{{Typed::Down, k, ""}};
    if (!typed.empty()) out.push_back(text(typed));
    out.push_back({Typed::Up, k, ""});
    return out;
}

// Each character of a UTF-8 text as its own key and text event.
std::vector<Typed> typing(const std::string& s) {
    std::vector<Typed> out;
    for (size_t i = 0; i < s.size();) {
        size_t end = i + 1;
        while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
        const char first = s[i];
        const SDL_Keycode k =
            (first >= 'a' && first <= 'z') ? static_cast<SDL_Keycode>(first) : SDLK_UNKNOWN;
        for (const Typed& t : key(k, s.substr(i, end - i))) out.push_back(t);
        i = end;
    }
    return out;
}

// Ctrl+A: selects the field's whole text.
std::vector<Typed> selectAll() {
    return {{Typed::Down, SDLK_a, "", KMOD_LCTRL}, {Typed::Up, SDLK_a, "", KMOD_LCTRL}};
}

std::vector<Typed> erase(int times) {
    std::vector<Typed> out;
    for (int i = 0; i < times; ++i) {
        for (const Typed& t : key(SDLK_BACKSPACE)) out.push_back(t);
    }
    return out;
}

void push(const Typed& typed) {
    SDL_Event event{};
    if (typed.kind == Typed::Text) {
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, typed.text.c_str(), sizeof(event.text.text));
    } else {
        const bool down = typed.kind != Typed::Up;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = typed.kind == Typed::Repeat ? 1 : 0;
        event.key.keysym.sym = typed.key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(typed.key);
        event.key.keysym.mod = typed.modifiers;
    }
    SDL_PushEvent(&event);
}

class NameTypingTest : public DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // The app drives the director from here on.
        driver.reset();
        engine::AppOptions options;
        options.audio = false;
        options.windowWidth = 240;
        options.windowHeight = 400;
        auto made = engine::App::create(options);
        if (!made) GTEST_SKIP() << "no video driver: " << made.error();
        app = std::move(made).value();
        TextEntry::install();
    }
    void TearDown() override {
        app.reset();
        engine::Director::getInstance()->purge();
        GameManager::getInstance()->setGoogleSignIn(false);
        DesktopFixture::TearDown();
    }

    // Runs the steps in the app's loop, then ends it. A step runs in a frame once the loop has
    // handled every event queued before it (a slow frame can make the loop run several frames
    // before it handles events again).
    void run(const std::vector<std::function<void()>>& steps) {
        auto scene = std::make_unique<engine::Scene>();
        engine::Scene* running = scene.get();
        size_t next = 0;
        int frames = 0;
        std::function<void(float)> frame = [&](float) {
            const bool queued =
                SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
            if (!queued) steps[next++]();
            if (next == steps.size()) {
                engine::Director::getInstance()->end();
                return;
            }
            // A key of its own: the one running now is still scheduled.
            running->scheduleOnce(frame, 0, "step" + std::to_string(++frames));
        };
        scene->scheduleOnce(frame, 0, "step");
        EXPECT_EQ(app->run(std::move(scene)), 0);
    }
    // A signed-out player without a name, asked for one.
    void askForName() {
        if (HostScreen* open = HostScreen::current()) open->close();
        GameManager::getInstance()->setGoogleSignIn(false);
        std::filesystem::remove(temp.file(LocalProfile::kFileName));
        restartHost();
        Adapter::getInstance()->send(host_out::kSignIn);
    }
    static std::vector<Typed> join(std::vector<std::vector<Typed>> parts) {
        std::vector<Typed> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    std::unique_ptr<engine::App> app;
};

// Enough Backspaces to empty the field of whatever name the login suggested.
std::vector<Typed> clearField() {
    return erase(4 * LocalProfile::kMaxNameLength + 8);
}

TEST_F(NameTypingTest, TypedKeysAndBackspaceMakeTheName) {
    struct Case {
        const char* what;
        // Each burst arrives between two frames.
        std::vector<std::vector<Typed>> bursts;
        const char* name;  // null: not signed in
    };
    const Case cases[] = {
        {"a key a frame",
         {clearField(), typing("adx"), erase(1), typing("a"), key(SDLK_RETURN)},
         "ada"},
        // Faster than the frames: Backspace takes the character typed just before it.
        {"one burst",
         {join({clearField(), typing("adx"), erase(1), typing("a"), key(SDLK_RETURN)})},
         "ada"},
        // A held Backspace erases once for the press and once for each repeat.
        {"held Backspace",
         {clearField(),
          typing("adamx"),
          {{Typed::Down, SDLK_BACKSPACE, ""},
           {Typed::Repeat, SDLK_BACKSPACE, ""},
           {Typed::Up, SDLK_BACKSPACE, ""}},
          key(SDLK_RETURN)},
         "ada"},
        {"non-ASCII, erased a character at a time",
         {clearField(), typing("Zo\xC3\xAB \xE6\x9D\x8E\xE5\xB0\x8F"), erase(1), key(SDLK_RETURN)},
         "Zo\xC3\xAB \xE6\x9D\x8E"},
        // 21 characters are refused and the dialog stays open; one Backspace makes it 20.
        {"too long, then shortened",
         {clearField(), typing("abcdefghijklmnopqrstu"), key(SDLK_RETURN), erase(1),
          key(SDLK_RETURN)},
         "abcdefghijklmnopqrst"},
        // Ctrl+A selects the whole name: typing replaces it, Backspace erases it all.
        {"selected, then typed over",
         {typing("xyz"), selectAll(), typing("ada"), key(SDLK_RETURN)},
         "ada"},
        {"selected, then erased",
         {typing("xyz"), selectAll(), erase(1), typing("ada"), key(SDLK_RETURN)},
         "ada"},
        {"only spaces", {clearField(), typing("   "), key(SDLK_RETURN)}, nullptr},
        {"Escape cancels", {clearField(), typing("ada"), key(SDLK_ESCAPE)}, nullptr},
    };
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        steps.push_back([this] { askForName(); });
        for (const std::vector<Typed>& burst : c.bursts) {
            steps.push_back([&burst] {
                for (const Typed& typed : burst) push(typed);
            });
        }
        // The last burst is handled after the frame that pushed it.
        steps.push_back([this, &c] {
            if (c.name != nullptr) {
                EXPECT_EQ(host->profile().name(), c.name) << c.what;
                EXPECT_TRUE(GameManager::getInstance()->isGoogleSingIn()) << c.what;
                EXPECT_EQ(HostScreen::current(), nullptr) << c.what;
            } else {
                EXPECT_FALSE(host->profile().hasName()) << c.what;
                EXPECT_FALSE(GameManager::getInstance()->isGoogleSingIn()) << c.what;
            }
        });
    }
    run(steps);
}

}  // namespace
