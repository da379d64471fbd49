// Benchmark entry point shared by every bench_ program: the SDL platform, as the game uses it.
#include <benchmark/benchmark.h>

#include "engine/sdl/sdl_platform.h"

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
