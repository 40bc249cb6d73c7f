// One periodic scene pass over a confirmed scene against the work it cannot avoid, done alone.
#include "SyncSceneFixture.h"
#include "bench/sync_blocks/AllocationCounter.h"

#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SqlLike.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <benchmark/benchmark.h>

namespace {

using namespace SyncSceneBench;

void Counters(benchmark::State& state, std::uint64_t allocations) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] = iterations > 0 ? static_cast<double>(allocations) / iterations : 0.0;
    state.counters["per_object"] = benchmark::Counter(
        iterations * RegisteredObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Builds the benchmark's scene; one that came out wrong skips the benchmark with the reason.
bool Built(benchmark::State& state, SceneFixture& f) {
    const std::string wrong = Build(f);
    if (!wrong.empty()) state.SkipWithError(wrong.c_str());
    return wrong.empty();
}

// SyncScene({}) with nothing to register, nothing changed and nothing to send.
void ScenePass(benchmark::State& state) {
    SceneFixture f;
    if (!Built(state, f)) return;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = SyncBench::Allocations();
        f.layer->SyncScene({});
        allocations += SyncBench::Allocations() - before;
    }
    if (f.mp->tcpNetworkPackage->CommandCount() != 0) state.SkipWithError("the pass sent something");
    Counters(state, allocations);
}
BENCHMARK(ScenePass)->Unit(benchmark::kMicrosecond);

bool AnyMatches(Orvex::MP::SqlLike& matcher, const SceneFixture::PatternRule& rule, const std::string& text) {
    for (const std::string& pattern : rule.patterns)
        if (matcher.Match(pattern, text)) return true;
    return false;
}

// The pass's irreducible work: each object's path once, each name and path rule of the selectors
// over every object and each child rule over the children it examines, and the change-form
// description of every registered object.
void ScenePassBaseline(benchmark::State& state) {
    SceneFixture f;
    if (!Built(state, f)) return;
    std::vector<std::string> paths(f.objects.size());
    Orvex::MP::SqlLike matcher;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = SyncBench::Allocations();
        for (std::size_t i = 0; i < f.objects.size(); ++i)
            paths[i] = Orvex::MP::GetHierarchyPath(*f.objects[i], true);
        int hits = 0;
        for (const SceneFixture::PatternRule& rule : f.ownRules)
            for (std::size_t i = 0; i < f.objects.size(); ++i)
                hits += AnyMatches(matcher, rule, rule.byPath ? paths[i] : f.objects[i]->name());
        for (const SceneFixture::ChildCheck& check : f.childChecks) {
            const SceneFixture::PatternRule& rule = f.childRules[check.rule];
            hits += AnyMatches(
                matcher, rule,
                rule.byPath ? Orvex::MP::GetHierarchyPath(*check.child, true) : check.child->name());
        }
        benchmark::DoNotOptimize(hits);
        for (const Ref<Orvex::MP::NetworkObject>& component : f.registered) {
            Orvex::MP::OrderedJson description =
                Orvex::MP::BuildObjectChangeDescription(*component, f.context);
            benchmark::DoNotOptimize(description);
        }
        allocations += SyncBench::Allocations() - before;
    }
    Counters(state, allocations);
}
BENCHMARK(ScenePassBaseline)->Unit(benchmark::kMicrosecond);

// The change pass's share: each registered object's change-form description built, and with
// `compare` also compared whole with the one last sent, as the pass does for an object that did
// not change.
void ChangeDescriptions(benchmark::State& state) {
    const bool compare = state.range(0) != 0;
    SceneFixture f;
    if (!Built(state, f)) return;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = SyncBench::Allocations();
        int changed = 0;
        for (const Ref<Orvex::MP::NetworkObject>& component : f.registered) {
            const Orvex::MP::OrderedJson current =
                Orvex::MP::BuildObjectChangeDescription(*component, f.context);
            changed += compare && current != component->sendPrevGameObjectData;
            benchmark::DoNotOptimize(current);
        }
        benchmark::DoNotOptimize(changed);
        allocations += SyncBench::Allocations() - before;
    }
    Counters(state, allocations);
}
BENCHMARK(ChangeDescriptions)->ArgName("compared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
