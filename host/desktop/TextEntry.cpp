// TextEntry: the SDL event filter.
#include "host/desktop/TextEntry.h"

#include <SDL.h>

#include "host/desktop/screens/HostScreen.h"

namespace {

// A Backspace press taken by a text field: its release goes no further either.
bool g_eraseTaken = false;

bool isErase(const SDL_Event& event) {
    return event.key.keysym.sym == SDLK_BACKSPACE;
}

bool isSelectAll(const SDL_Event& event) {
    return event.key.keysym.sym == SDLK_a && (event.key.keysym.mod & KMOD_CTRL) != 0;
}

// Runs as each event is queued, in the order the events come; 0 keeps an event out of the queue.
// Only typing, which SDL queues on the main thread, reaches the screens.
int filter(void*, SDL_Event* event) {
    if (event->type != SDL_TEXTINPUT && event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) {
        return 1;
    }
    if (event->type == SDL_KEYUP && isErase(*event) && g_eraseTaken) {
        g_eraseTaken = false;
        return 0;
    }
    HostScreen* screen = HostScreen::current();
    if (screen == nullptr || !screen->takesText()) return 1;
    if (event->type == SDL_TEXTINPUT) {
        screen->onText(event->text.text);
        return 0;
    }
    if (event->type == SDL_KEYDOWN && isErase(*event)) {
        g_eraseTaken = true;
        screen->onErase();
        return 0;
    }
    if (event->type == SDL_KEYDOWN && isSelectAll(*event)) {
        screen->onSelectAll();
        return 0;
    }
    return 1;
}

}  // namespace

void TextEntry::install() {
    // SDL forgets its filter when its event loop stops (SDL_Quit), so a later window's loop
    // needs it set again; setting it when it is already ours changes nothing.
    SDL_EventFilter current = nullptr;
    void* data = nullptr;
    if (SDL_GetEventFilter(&current, &data) == SDL_TRUE && current == &filter) return;
    SDL_SetEventFilter(&filter, nullptr);
}
