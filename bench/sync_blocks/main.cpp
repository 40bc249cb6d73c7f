// The one main of the sync_blocks program; each case registers itself from its own file.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
