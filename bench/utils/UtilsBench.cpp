/*
 * Times three Utils helpers, the string pool, the wait pool and the easing curves, at one call per
 * iteration. Both pool benchmarks first request every key they will use, so the timed loop asks
 * only for keys already requested.
 */
#include <benchmark/benchmark.h>

#include "foundation/Utils.h"

namespace {

using Orvex::Utils;

void BM_GetStringFromPoolHit(benchmark::State& state) {
    for (int i = 0; i < 1000; ++i) Utils::GetStringFromPool(float(i));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Utils::GetStringFromPool(float(i)));
        i = (i + 1) % 1000;
    }
}
BENCHMARK(BM_GetStringFromPoolHit);

void BM_GetWaitFromPoolHit(benchmark::State& state) {
    const float durations[] = {0.03f, 0.1f, 0.5f, 1.0f, 3.0f};
    for (float d : durations) Utils::GetWaitFromPool(d);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::GetWaitFromPool(durations[i]).get());
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_GetWaitFromPoolHit);

void BM_Easing(benchmark::State& state) {
    const auto curve = static_cast<Utils::Easings>(state.range(0));
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::Easing(x, curve));
        x += 0.001f;
        // The input sweeps 0 to 1 in steps of 0.001, so the time averages over the curve.
        if (x > 1.0f) x = 0.0f;
    }
}
BENCHMARK(BM_Easing)->DenseRange(0, 10);

}  // namespace

BENCHMARK_MAIN();
