// Cost of removing many objects: deferred destroys of roots and of one parent's children, and an
// engine reset, each beside creating the same objects (the linear baseline). Compare ns_per_object
// across sizes: linear work keeps it about flat.
// Budget: 100,000 objects cost at most 15 times 10,000 in every case.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

void PerObject(benchmark::State& state) {
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<Ref<GameObject>> MakeRoots(int count) {
    std::vector<Ref<GameObject>> roots;
    roots.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) roots.push_back(GameObject::Create("Root"));
    return roots;
}

// The baseline: creating the objects that the cases below remove.
void CreateRoots(benchmark::State& state) {
    Engine::Reset();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeRoots(int(state.range(0))));
        state.PauseTiming();
        Engine::Reset();
        state.ResumeTiming();
    }
    PerObject(state);
}

// Every root destroyed in one frame, in creation order (the order a level's props go in).
void DestroyRootsInOneFrame(benchmark::State& state) {
    Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<Ref<GameObject>> roots = MakeRoots(int(state.range(0)));
        state.ResumeTiming();
        for (const Ref<GameObject>& root : roots) Object::Destroy(root);
        Engine::Tick(0.0f);
    }
    PerObject(state);
    Engine::Reset();
}

// Every child of one parent destroyed in one frame, the parent kept (a list being cleared).
void DestroyChildrenInOneFrame(benchmark::State& state) {
    Engine::Reset();
    const Ref<GameObject> parent = GameObject::Create("Parent");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ref<GameObject>> children;
        children.reserve(std::size_t(state.range(0)));
        for (int i = 0; i < state.range(0); ++i)
            children.push_back(GameObject::Create("Child", parent->transform()));
        state.ResumeTiming();
        for (const Ref<GameObject>& child : children) Object::Destroy(child);
        Engine::Tick(0.0f);
    }
    PerObject(state);
    Engine::Reset();
}

// A list cleared by code from its last child to its first, each destroyed at once and the child
// count read again before the next: every removal is followed by a read of the list.
void ClearChildrenFromTheBack(benchmark::State& state) {
    Engine::Reset();
    const Ref<Transform> parent = GameObject::Create("Parent")->transform();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) GameObject::Create("Child", parent);
        state.ResumeTiming();
        for (int i = parent->childCount() - 1; i >= 0; --i)
            Object::DestroyImmediate(parent->GetChild(i)->gameObject());
    }
    PerObject(state);
    Engine::Reset();
}

// An engine reset with N roots loaded.
void ResetWithRoots(benchmark::State& state) {
    Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        MakeRoots(int(state.range(0)));
        state.ResumeTiming();
        Engine::Reset();
    }
    PerObject(state);
}

BENCHMARK(CreateRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyRootsInOneFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyChildrenInOneFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearChildrenFromTheBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResetWithRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
