/* empty_window: the reference for bench/idle.sh — an SDL2 window of the size the game picks,
   cleared once, then waiting for events; a mouse button's release turns it from black to grey
   or back (the reference for the time from a click to the changed pixels). Prints "first-frame <wall-clock seconds>" to stderr
   after its first present when MINEGRID_REPORT_FIRST_FRAME is set. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect usable = {0, 0, 480, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    float h = usable.h * 0.9f, w = h * 480 / 800;
    if (w > usable.w * 0.9f) {
        w = usable.w * 0.9f;
        h = w * 800 / 480;
    }
    /* Like the game on the software renderer: a whole multiple of 480 x 800 where one fits. */
    if (w >= 480 && h >= 800) {
        float steps = w / 480 < h / 800 ? w / 480 : h / 800;
        steps = (float)(int)steps;
        w = 480 * steps;
        h = 800 * steps;
    }
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          (int)w, (int)h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) return 1;
    int painted = 0;
    Uint8 shade = 0;
    for (;;) {
        SDL_SetRenderDrawColor(renderer, shade, shade, shade, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (!painted && getenv("MINEGRID_REPORT_FIRST_FRAME")) {
            struct timeval now;
            gettimeofday(&now, NULL);
            fprintf(stderr, "first-frame %ld.%06ld\n", (long)now.tv_sec, (long)now.tv_usec);
        }
        painted = 1;
        SDL_Event event;
        if (!SDL_WaitEvent(&event) || event.type == SDL_QUIT) break;
        do {
            if (event.type == SDL_QUIT) goto done;
            if (event.type == SDL_MOUSEBUTTONUP) shade = shade ? 0 : 128;
        } while (SDL_PollEvent(&event));
    }
done:
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
