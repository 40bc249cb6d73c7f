// The one main of the sync_update program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
