// minegrid: the desktop executable.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: minegrid [--headless] [--out DIR]");
            return 0;
        }
    }
    std::puts("minegrid: the engine layer is not built yet; nothing to show.");
    return 0;
}
