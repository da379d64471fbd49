/* count_frames: an LD_PRELOAD library that counts the frames a program puts on the screen (every
   SDL_RenderPresent, and every SDL_UpdateWindowSurfaceRects of a partial redraw) and keeps the
   count, as text, in the file named by COUNT_FRAMES_FILE, rewritten after each frame.
   Build: cc -shared -fPIC -o count_frames.so count_frames.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned long frames;

static void counted(void) {
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("COUNT_FRAMES_FILE");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    ++frames;
    if (fd < 0) return;
    char text[32];
    const int n = snprintf(text, sizeof text, "%lu\n", frames);
    if (n > 0) (void)pwrite(fd, text, (size_t)n, 0);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    counted();
    real(renderer);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real)
        real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    counted();
    return real(window, rects, count);
}
