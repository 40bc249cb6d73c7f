// The one main of the sync_scene program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
