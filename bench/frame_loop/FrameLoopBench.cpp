// Cost of the frame loop per behaviour, against a plain virtual-call loop as the floor.
// Budget: under 50 ns per behaviour per frame for 10,000 behaviours and 1,000 routines.
// Budget: a whole scene's life (create, one frame, reset) grows linearly with its object count,
// 100,000 objects at most 15 times 10,000, as the plain objects' life beside it does.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
constexpr int Behaviours = 10000;
constexpr int Routines = 1000;

class Spinner : public Behaviour {
public:
    void Update() override { angle += 0.5f; }
    Coroutine Tick() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
    float angle = 0.0f;
    int ticks = 0;
};

void FrameOfBehaviours(benchmark::State& state) {
    Engine::Reset();
    std::vector<Ref<Spinner>> spinners;
    for (int i = 0; i < Behaviours; ++i) spinners.push_back(GameObject::Create("S")->AddComponent<Spinner>());
    for (int i = 0; i < Routines; ++i)
        spinners[std::size_t(i)]->StartCoroutine(spinners[std::size_t(i)]->Tick());
    Engine::Tick(0.0f);  // starts
    for (auto _ : state) Engine::Tick(0.0f);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * Behaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(FrameOfBehaviours)->Unit(benchmark::kMicrosecond);

// The floor: the same number of virtual calls on heap objects, nothing else.
struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : Plain {
    void Update() override { angle += 0.5f; }
    float angle = 0.0f;
};

void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < Behaviours; ++i) objects.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * Behaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void PerObject(benchmark::State& state) {
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A scene of N objects (roots of ten-object trees, a behaviour on each object) is built, runs one
// frame and is torn down by a reset.
void SceneLifetime(benchmark::State& state) {
    constexpr int TreeSize = 10;
    Engine::Reset();
    for (auto _ : state) {
        for (int t = 0; t < state.range(0) / TreeSize; ++t) {
            const Ref<GameObject> root = GameObject::Create("Tree");
            root->AddComponent<Spinner>();
            for (int i = 1; i < TreeSize; ++i)
                GameObject::Create("Branch", root->transform())->AddComponent<Spinner>();
        }
        Engine::Tick(0.02f);
        Engine::Reset();
    }
    PerObject(state);
}
BENCHMARK(SceneLifetime)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// Its baseline: the same memory without the engine. Each object is three heap blocks the sizes of
// a game object, its transform and its behaviour, written once, called once and freed; past the
// last-level cache this too costs more per object.
void PlainLifetime(benchmark::State& state) {
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        explicit Block(std::size_t size) : bytes(std::make_unique<std::byte[]>(size)) {}
    };
    constexpr std::size_t Sizes[] = {sizeof(GameObject), sizeof(Transform), sizeof(Spinner)};
    for (auto _ : state) {
        std::vector<std::unique_ptr<Plain>> objects;
        std::vector<Block> blocks;
        for (int i = 0; i < state.range(0); ++i) {
            for (std::size_t size : Sizes) blocks.emplace_back(size);
            objects.push_back(std::make_unique<PlainSpinner>());
        }
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    PerObject(state);
}
BENCHMARK(PlainLifetime)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
