/*
 * Times setting one float on each of 10,000 materials, first through a property id looked up
 * beforehand, then through the property's name. MakeMaterials() gives both loops the same
 * materials, which already hold that property, so a set overwrites a value and does not add one.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace {
// Materials with a handful of values each, as the road and truck materials carry.
std::vector<std::unique_ptr<Material>> MakeMaterials(std::size_t count) {
    Shader::Definition definition;
    definition.name = "Bench/Road";
    // The definition has only a name; the values come from the setters below, and all the
    // materials share this one shader.
    const Ref<Shader> shader = Shader::Register(definition);
    std::vector<std::unique_ptr<Material>> materials;
    for (std::size_t i = 0; i < count; ++i) {
        auto m = std::make_unique<Material>(shader);
        for (const char* name :
             {"_Smoothness", "_Wetness", "_Puddles", "_RoadOcclusion", "_PlanarReflection"})
            m->SetFloat(name, 1.0f);
        m->SetColor("_Color", Color(1, 1, 1, 1));
        materials.push_back(std::move(m));
    }
    return materials;
}

void SetFloatById(benchmark::State& state) {
    const auto materials = MakeMaterials(10000);
    const int wetness = Shader::PropertyToID("_Wetness");
    float value = 0.0f;
    for (auto _ : state) {
        // The value moves on with each pass, so a set cannot be skipped as unchanged.
        value += 0.001f;
        for (const auto& m : materials) m->SetFloat(wetness, value);
        // Makes the compiler treat the writes as seen, so it cannot drop a pass whose values the
        // next one overwrites.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(materials.size()));
    // kIsRate with kInvert turns sets per second into seconds per set: 10,000 sets in 50
    // microseconds come out as 5 ns.
    state.counters["ns_per_set"] =
        benchmark::Counter(double(state.iterations()) * double(materials.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SetFloatById)->Unit(benchmark::kMicrosecond);

// The same through names: what looking the id up once saves.
void SetFloatByName(benchmark::State& state) {
    const auto materials = MakeMaterials(10000);
    float value = 0.0f;
    for (auto _ : state) {
        value += 0.001f;
        for (const auto& m : materials) m->SetFloat("_Wetness", value);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_set"] =
        benchmark::Counter(double(state.iterations()) * double(materials.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SetFloatByName)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
