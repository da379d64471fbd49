// TextEntry: the SDL event watch.
#include "host/desktop/TextEntry.h"

#include <SDL.h>

#include <atomic>

#include "host/desktop/screens/HostScreen.h"

namespace {

std::atomic<bool> g_eraseKey{false};

int watch(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN) {
        const SDL_Keycode key = event->key.keysym.sym;
        if (key == SDLK_BACKSPACE) g_eraseKey = true;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) g_eraseKey = false;
    }
    if (event->type == SDL_TEXTINPUT) {
        if (HostScreen* screen = HostScreen::current()) screen->onText(event->text.text);
    }
    return 0;
}

}  // namespace

void TextEntry::install() {
    static const bool installed = [] {
        SDL_AddEventWatch(&watch, nullptr);
        return true;
    }();
    (void)installed;
}

bool TextEntry::lastBackWasErase() {
    return g_eraseKey;
}
