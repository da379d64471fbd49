// Binding functions of a library opened at run time (SDL_LoadObject), for the libraries that
// are loaded only when first needed so that start-up does not wait for them.
#pragma once

#include <SDL.h>

namespace engine {

template <typename Function>
bool bindFunction(void* object, const char* name, Function& out) {
    out = reinterpret_cast<Function>(SDL_LoadFunction(object, name));
    return out != nullptr;
}

}  // namespace engine
