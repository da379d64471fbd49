/* gl_present: the least a presented frame costs on the game's GL path, the reference for the GL
   rows of bench/idle.sh — an SDL2 window of the size the game picks on GL, with SDL's GL ES 2
   renderer, that 30 times a second fills a small square in a window-sized render-target texture
   (the game's scene texture), copies that texture to the screen and presents. With the argument
   "present" it presents without the copy (what the swap alone costs). */
#include <SDL.h>
#include <string.h>

int main(int argc, char** argv) {
    const int copy = !(argc > 1 && strcmp(argv[1], "present") == 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect usable = {0, 0, 480, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    /* Like the game on GL: 90 % of the display's height (or width) in the design's shape. */
    float h = usable.h * 0.9f, w = h * 480 / 800;
    if (w > usable.w * 0.9f) {
        w = usable.w * 0.9f;
        h = w * 800 / 480;
    }
    SDL_Window* window = SDL_CreateWindow("gl_present", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, (int)w, (int)h, 0);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return 1;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    SDL_Texture* scene =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    if (!scene) return 1;
    SDL_SetTextureBlendMode(scene, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, scene);
    SDL_SetRenderDrawColor(renderer, 250, 248, 239, 255);
    SDL_RenderClear(renderer);
    for (Uint8 shade = 0;; shade += 8) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        SDL_SetRenderTarget(renderer, scene);
        const SDL_Rect square = {pw / 2 - 10, ph / 2 - 10, 20, 20};
        SDL_SetRenderDrawColor(renderer, shade, 0, 0, 255);
        SDL_RenderFillRect(renderer, &square);
        SDL_SetRenderTarget(renderer, NULL);
        if (copy) SDL_RenderCopy(renderer, scene, NULL, NULL);
        SDL_RenderPresent(renderer);
        SDL_Delay(1000 / 30);
    }
}
