/*
 * Times three operations on the same tree of one sector and 40 props: building it from JSON,
 * cloning a live original, and saving a live tree as data. Prepare() has to run before
 * SectorTemplate()'s JSON is instantiated, because the JSON names its component type and fields by
 * the strings registered there. Each prop carries several kinds of field, from plain numbers to a
 * list and an object reference, so the cost of each kind is in the result.
 */
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class Prop : public Behaviour {
public:
    float weight = 1;
    int variant = 0;
    std::string label;
    Vector3 offset;
    std::vector<float> lods;
    Ref<GameObject> anchor;
};

void RegisterBenchTypes(TypeRegistry& registry) {
    // These strings are the keys SectorTemplate() writes, so a name changed here must be changed
    // there too.
    registry.Class<Prop>("Bench.Prop")
        .Base<Behaviour>()
        .Field("weight", &Prop::weight)
        .Field("variant", &Prop::variant)
        .Field("label", &Prop::label)
        .Field("offset", &Prop::offset)
        .Field("lods", &Prop::lods)
        .Field("anchor", &Prop::anchor);
}

Json SectorTemplate() {
    Json children = Json::array();
    for (int i = 0; i < 40; ++i) {
        // Prop 5, for example, sits at (5, 0, 10) with variant 1. Each anchor names the root, so
        // every prop adds one reference from a child up to its sector.
        children.push_back(
            Json{{"name", "Prop" + std::to_string(i)},
                 {"components",
                  Json::array({Json{{"type", "Transform"},
                                    {"fields", {{"localPosition", {{"x", i}, {"y", 0}, {"z", 2 * i}}}}}},
                               Json{{"type", "Bench.Prop"},
                                    {"fields",
                                     {{"weight", 2.5},
                                      {"variant", i % 4},
                                      {"label", "tree"},
                                      {"offset", {{"x", 0.5}, {"y", 1}, {"z", 0}}},
                                      {"lods", {10, 40, 120}},
                                      {"anchor", {{"$ref", "Sector"}}}}}}})}});
    }
    return Json{{"name", "Sector"}, {"components", Json::array()}, {"children", std::move(children)}};
}

void Prepare() {
    // Google Benchmark may call a benchmark function several times to settle on an iteration
    // count, so each call starts again from a reset engine.
    Engine::Reset();
    TypeRegistry::Global().Use(RegisterSceneTypes);
    TypeRegistry::Global().Use(RegisterBenchTypes);
}

void BM_InstantiateFromTemplate(benchmark::State& state) {
    Prepare();
    const Json tree = SectorTemplate();
    for (auto _ : state) {
        Ref<GameObject> copy = InstantiateTemplate(tree, "sector");
        benchmark::DoNotOptimize(copy);
        // The copy is destroyed with the clock stopped, so only its making is timed. It goes at
        // once because no frame runs in this loop to finish a deferred destroy, and copies would
        // pile up.
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_InstantiateFromTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFromOriginal(benchmark::State& state) {
    Prepare();
    // The JSON is read once, before timing; the loop then clones this live tree, which must stay
    // alive until the loop ends.
    Ref<GameObject> original = InstantiateTemplate(SectorTemplate(), "sector");
    for (auto _ : state) {
        Ref<GameObject> copy = Instantiate(original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_InstantiateFromOriginal)->Unit(benchmark::kMicrosecond);

void BM_SaveTree(benchmark::State& state) {
    Prepare();
    Ref<GameObject> original = InstantiateTemplate(SectorTemplate(), "sector");
    SceneDataOptions options;
    options.liveReferences = true;
    for (auto _ : state) benchmark::DoNotOptimize(SceneData::SaveTree(*original.Get(), options));
    Engine::Reset();
}
BENCHMARK(BM_SaveTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
