// The networked objects' frame step against a plain loop doing the same blends and writes.
#include "AllocationCounter.h"

#include "engine/core/Quaternion.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Orvex::MP;

// Both benchmarks divide their time by this count, so both loops must visit every object once per
// iteration.
constexpr int Objects = 1000;
constexpr float FrameTime = 0.02f;
constexpr std::int32_t LatencyMs = 100;  // k = 10: t passes 1 after five frames

// The two vectors run in parallel: transforms[i] belongs to the object that carries objects[i].
struct Scene {
    Ref<MultiPlayer> mp;
    std::vector<Ref<NetworkObject>> objects;
    std::vector<Ref<Transform>> transforms;
};

// The remainders 37, 11 and 53 share no factor, so all 1000 objects get different positions. With
// scale 1, object 40 lands at (3, 7, 40); the height is not scaled.
Vector3 Spread(int i, float scale) {
    return Vector3(static_cast<float>(i % 37) * scale, static_cast<float>(i % 11),
                   static_cast<float>(i % 53) * scale);
}

// Puts one object at the start of a blend: every t at 0, every divider at 1, and a target 5 units
// away. The yaw target wraps, so object 330 turns from 330 to 10 degrees.
void Restart(NetworkObject& o, int i) {
    o.positionLastLatency = o.rotationLastLatency = o.scaleLastLatency = LatencyMs;
    o.positionLerp = o.rotationLerp = o.scaleLerp = 0.0f;
    o.positionLerpDivider = o.rotationLerpDivider = o.scaleLerpDivider = 1;
    o.positionPrev = Spread(i, 1.0f);
    o.positionNext = Spread(i, 1.0f) + Vector3(3, 0, 4);
    o.rotationPrev = Vector3(0, static_cast<float>(i % 360), 0);
    o.rotationNext = Vector3(5, static_cast<float>((i + 40) % 360), 0);
    o.scalePrev = Vector3(1, 1, 1);
    o.scaleNext = Vector3(1.5f, 1, 1);
}

Scene Build() {
    Engine::Reset();
    Scene scene;
    scene.mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    scene.mp->networkInfo.playerReady = true;
    scene.mp->playerInfo.playerServerId = 1;
    // An origin away from zero makes the world-form subtraction count. PlainBlendLoop reads this
    // same value.
    scene.mp->FloatingOriginClient = Vector3(1000, 0, 0);
    for (int i = 0; i < Objects; ++i) {
        const Ref<GameObject> object = GameObject::Create("Remote");
        const Ref<NetworkObject> component = object->AddComponent<NetworkObject>();
        // Differs from the local player's id of 1, so no object here carries the local player's
        // own id.
        component->playerServerId = 2;
        NetworkObjectSpecs& specs = *component->specs;
        specs.syncPosition(true);
        specs.syncRotation(true);
        specs.syncScale(true);
        // These three modes decide which blends run. PlainBlendLoop hard-codes the same ones, so a
        // change here needs the same change there.
        specs.syncPositionLerp(NetworkObjectPositionMovement::LerpUnclamped);
        specs.syncRotationLerp(NetworkObjectRotationLerp::Slerp);
        specs.syncScaleLerp(NetworkObjectScaleLerp::Lerp);
        Restart(*component, i);
        scene.objects.push_back(component);
        scene.transforms.push_back(object->transform());
    }
    return scene;
}

void BlendStep(benchmark::State& state) {
    Scene scene = Build();
    // Each object looks the library component up once and keeps it; that first frame is not timed.
    for (const Ref<NetworkObject>& ref : scene.objects) ref->FindMultiPlayer();
    std::uint64_t allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        // Read around the blending only, so allocations made while restarting the objects are not
        // counted.
        const std::uint64_t before = SyncBench::Allocations();
        const MultiPlayer& mp = *scene.mp;
        for (const Ref<NetworkObject>& ref : scene.objects) {
            NetworkObject& object = *ref.Get();
            if (object.FindMultiPlayer()) object.BlendStep(mp, FrameTime);
        }
        allocations += SyncBench::Allocations() - before;
        // With t passing 1 after about five frames, most of each 20-frame cycle runs beyond the
        // target. The plain loop restarts at the same interval, so pausing the timer weighs
        // equally on both.
        if (++frame == 20) {  // a new value every 20 frames, as the receive handlers would set
            state.PauseTiming();
            for (int i = 0; i < Objects; ++i) Restart(*scene.objects[static_cast<std::size_t>(i)].Get(), i);
            frame = 0;
            state.ResumeTiming();
        }
    }
    // This is the total over the whole run, not a figure per frame.
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Objects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BlendStep);

// The same blends on plain arrays: position (unclamped lerp, world form), rotation (slerp of the
// Euler rotations) and scale (lerp), each written to the transform, with the same t advance.
void PlainBlendLoop(benchmark::State& state) {
    Scene scene = Build();
    // The order of the fields matters, because restart fills the struct by position: previous and
    // next position, rotation and scale, then the three t values and the divider.
    struct Plain {
        Vector3 pp, pn, rp, rn, sp, sn;
        float pt = 0, rt = 0, st = 0;
        float d = 1;
    };
    std::vector<Plain> plain(Objects);
    // Nothing steps the network objects in this benchmark, so they keep the values that Build gave
    // them and can serve as the source for every restart.
    const auto restart = [&] {
        for (int i = 0; i < Objects; ++i) {
            const NetworkObject& o = *scene.objects[static_cast<std::size_t>(i)].Get();
            plain[static_cast<std::size_t>(i)] = {o.positionPrev,
                                                  o.positionNext,
                                                  o.rotationPrev,
                                                  o.rotationNext,
                                                  o.scalePrev,
                                                  o.scaleNext,
                                                  0,
                                                  0,
                                                  0,
                                                  1};
        }
    };
    restart();
    const Vector3 origin = scene.mp->FloatingOriginClient;
    // The division is done in integers and is exact for 100 ms: 1000 / 100 = 10, and 0.02 * 10
    // gives a step of 0.2 per frame.
    const float s = FrameTime * static_cast<float>(1000 / LatencyMs);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < Objects; ++i) {
            Plain& p = plain[static_cast<std::size_t>(i)];
            Transform& t = *scene.transforms[static_cast<std::size_t>(i)].Get();
            // The pose is written before t advances, so the first frame after a restart shows the
            // previous value unchanged.
            t.SetPosition(Vector3::LerpUnclamped(p.pp - origin, p.pn - origin, p.pt));
            if (p.pt < 1) {
                p.pt += s;
            } else {
                // Past the target each step is divided by a growing number, so the overshoot
                // slows: t goes from 1 to 1.2, 1.3 and about 1.37. Rotation and scale below keep
                // adding the full step.
                p.pt += s / p.d;
                p.d += 1;
            }
            t.SetRotation(Quaternion::Slerp(Quaternion::Euler(p.rp), Quaternion::Euler(p.rn), p.rt));
            p.rt += s;
            t.SetLocalScale(Vector3::Lerp(p.sp, p.sn, p.st));
            p.st += s;
        }
        benchmark::ClobberMemory();
        if (++frame == 20) {
            state.PauseTiming();
            restart();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Objects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainBlendLoop);

}  // namespace
