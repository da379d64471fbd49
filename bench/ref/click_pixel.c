/* click_pixel: times a mouse click to the moment the window's pixels under it change, as a
   player sees it: an XTest press and release of BUTTON at (X, Y) in the window, then the 5 x 5
   pixels around that point read back from the X server until they differ from what they were
   before the click. Prints one line per click, the milliseconds from the release to the change
   ("timeout" after 500 ms). Between clicks it waits GAP milliseconds, so each click reaches a
   program that has gone back to sleep.
   Usage: click_pixel WINDOW-ID X Y BUTTON COUNT [GAP-MS] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kSide = 5, kTimeoutMs = 500 };

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The block's pixels as 32-bit values; false when the window cannot be read. */
static int read_block(Display* display, Window window, int x, int y, unsigned long* out) {
    XImage* image = XGetImage(display, window, x - kSide / 2, y - kSide / 2, kSide, kSide,
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) out[j * kSide + i] = XGetPixel(image, i, j);
    }
    XDestroyImage(image);
    return 1;
}

static void sleep_ms(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: click_pixel WINDOW-ID X Y BUTTON COUNT [GAP-MS]\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int x = atoi(argv[2]), y = atoi(argv[3]);
    const unsigned button = (unsigned)atoi(argv[4]);
    const int count = atoi(argv[5]);
    const int gap = argc > 6 ? atoi(argv[6]) : 300;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "click_pixel: the X server has no XTest\n");
        return 1;
    }
    int screenX = 0, screenY = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &screenX, &screenY,
                          &child);
    XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
    XSync(display, False);
    sleep_ms(gap);
    unsigned long before[kSide * kSide], after[kSide * kSide];
    for (int n = 0; n < count; ++n) {
        if (!read_block(display, window, x, y, before)) return 1;
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
        const double start = now_ms();
        double waited = 0;
        for (;;) {
            if (!read_block(display, window, x, y, after)) return 1;
            waited = now_ms() - start;
            if (memcmp(before, after, sizeof before) != 0) {
                printf("%.3f\n", waited);
                break;
            }
            if (waited > kTimeoutMs) {
                printf("timeout\n");
                break;
            }
        }
        fflush(stdout);
        sleep_ms(gap);
    }
    XCloseDisplay(display);
    return 0;
}
