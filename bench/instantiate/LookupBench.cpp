/*
 * Compares reaching a component through its own class, Drive, with reaching it through SpeedRole,
 * an interface the class also implements. Each benchmark is a template run once with either type
 * over trucks from MakeTruck(), so a pair differs only in the type asked for. There is no main
 * here: the benchmarks register themselves and need a file with BENCHMARK_MAIN linked beside them.
 */
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

// Lookups by role beside the same lookups by component class: an object whose wanted component is
// last of five, a call through the found handle, and a search of a 200-object scene.
namespace {

class SpeedRole {
public:
    virtual ~SpeedRole() = default;
    virtual float Speed() const = 0;
};
class Wheels : public Behaviour {};
class Doors : public Behaviour {};
class Mirrors : public Behaviour {};
// SpeedRole is a second base with no tie to Behaviour, so getting from a Behaviour to it takes a
// cast across the bases at run time.
class Drive : public Behaviour, public SpeedRole {
public:
    float Speed() const override { return speed; }
    float speed = 80.0f;
};

Ref<GameObject> MakeTruck(const std::string& name, bool withDrive) {
    Ref<GameObject> truck = GameObject::Create(name);
    truck->AddComponent<Wheels>();
    truck->AddComponent<Doors>();
    truck->AddComponent<Mirrors>();
    // Drive has to stay the last one added: placed earlier, a front-to-back lookup would reach it
    // sooner and measure less.
    if (withDrive) truck->AddComponent<Drive>();
    return truck;
}

template <class T>
void BM_GetComponent(benchmark::State& state) {
    Engine::Reset();
    const Ref<GameObject> truck = MakeTruck("Truck", true);
    // Taken out of the handle before the loop, so that the handle's own cost stays out of the
    // lookup time.
    GameObject* object = truck.Get();
    for (auto _ : state) benchmark::DoNotOptimize(object->GetComponent<T>());
    Engine::Reset();
}
BENCHMARK(BM_GetComponent<Drive>)->Name("BM_GetComponent/Class");
BENCHMARK(BM_GetComponent<SpeedRole>)->Name("BM_GetComponent/Role");

template <class T>
void BM_CallThroughHandle(benchmark::State& state) {
    Engine::Reset();
    // The lookup is done once, untimed; the loop pays only for going through the handle and for
    // the call.
    const Ref<T> drive = MakeTruck("Truck", true)->GetComponent<T>();
    for (auto _ : state) benchmark::DoNotOptimize(drive->Speed());
    Engine::Reset();
}
BENCHMARK(BM_CallThroughHandle<Drive>)->Name("BM_CallThroughHandle/Class");
BENCHMARK(BM_CallThroughHandle<SpeedRole>)->Name("BM_CallThroughHandle/Role");

template <class T>
void BM_FindObjectOfType(benchmark::State& state) {
    Engine::Reset();
    // None of these 199 has a Drive, so the truck made after them is the only match, and a search
    // in creation order passes all the others first.
    for (int i = 0; i < 199; ++i) MakeTruck("Parked" + std::to_string(i), false);
    MakeTruck("Truck", true);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectOfType<T>());
    Engine::Reset();
}
BENCHMARK(BM_FindObjectOfType<Drive>)->Name("BM_FindObjectOfType/Class")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectOfType<SpeedRole>)->Name("BM_FindObjectOfType/Role")->Unit(benchmark::kMicrosecond);

}  // namespace
