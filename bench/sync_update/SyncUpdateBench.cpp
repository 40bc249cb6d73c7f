// The synchronisation step over still objects, and received position commands, each beside the
// work it cannot avoid done alone.
#include "bench/sync_blocks/AllocationCounter.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex::MP;

// Build spreads the objects over 50 groups, so this must be a multiple of 50: 1,000 gives 20 per
// group, while 1,020 would still create 50 x 20 = 1,000 objects and fail the instanceList check at
// the end of Build.
constexpr int Objects = 1000;

// A library component that looks connected, with 1,000 objects under 50 parents, each registered
// by the scene pass and confirmed by the server, so a step has nothing to send.
struct Fixture {
    Ref<MultiPlayer> mp;
    std::shared_ptr<SyncLayer> layer;
    // Kept in creation order. PositionPacket writes its commands in this order, and
    // ReceiveBaseline relies on it to match a command to its object by index alone.
    std::vector<Ref<NetworkObject>> objects;
};

// Returns the reason the scene is unusable, or "" when it is ready. With own set, the objects go
// through the scene pass and the server's confirmation, as the update benchmarks need. Without it
// they are marked as player 6's, while the local player is 5, which makes them targets for
// received positions.
std::string Build(Fixture& f, bool own) {
    f = Fixture{};
    Engine::Reset();
    TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
    TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
    TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    f.mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    f.layer = std::make_shared<SyncLayer>(f.mp);
    f.mp->AttachSync(f.layer);
    f.mp->SetBigPackageByteLength(1 << 20);
    f.mp->FloatingOriginClient = Vector3(2000, 0, -500);
    // The connected state below is written by hand after this tick, so the tick itself runs before
    // the player is marked ready.
    Engine::Tick(0.02f);
    f.mp->networkInfo.playerReady = true;
    f.mp->playerInfo.playerServerId = 5;
    f.mp->syncGameObject = true;
    f.mp->tcpNetworkPackage->CommandBegin();
    for (int group = 0; group < 50; ++group) {
        const Ref<GameObject> parent = GameObject::Create("Group" + std::to_string(group));
        parent->transform()->SetPosition(Vector3(static_cast<float>(group), 0, 3));
        for (int i = 0; i < Objects / 50; ++i) {
            const Ref<GameObject> object =
                GameObject::Create("Object" + std::to_string(i), parent->transform());
            // Positions and angles differ between siblings, so the hashes work on varied input.
            // Object 19 of group 3 stands at local x 28.5, which is world (31.5, 0.25, 1) under
            // its parent at (3, 0, 3).
            object->transform()->SetLocalPosition(Vector3(1.5f * static_cast<float>(i), 0.25f, -2));
            object->transform()->SetLocalEulerAngles(Vector3(0, 10.0f * static_cast<float>(i), 0));
            const Ref<NetworkObject> component = object->AddComponent<NetworkObject>();
            component->specs->syncPosition(true);
            component->specs->syncRotation(true);
            component->specs->syncScale(true);
            f.objects.push_back(component);
        }
    }
    if (own) {
        // The pass must come before the confirmations, which refer to the registered objects by
        // instance id. Server ids are handed out from 100 in creation order, so the last object
        // gets 1,099.
        f.layer->SyncScene({});
        std::int32_t serverId = 100;
        for (const Ref<NetworkObject>& object : f.objects)
            f.layer->ConfirmObjectRegistration(object->gameObject()->GetInstanceID(), serverId++);
    } else {
        for (const Ref<NetworkObject>& object : f.objects) {
            // No confirmation is played here. The ready flag is set directly, and the packets
            // address these objects by instance id.
            f.layer->Register(object);
            object->ready = true;
            object->playerServerId = 6;
        }
    }
    // These steps run untimed, which keeps the first handling of new objects out of the measured
    // loops. The command count tested below is read after the third.
    f.layer->SyncUpdate();
    f.layer->SyncUpdate();  // the Dummy owed after the first
    f.layer->SyncUpdate();
    if (own && f.mp->tcpNetworkPackage->CommandCount() != 0) return "a still step queued commands";
    if (own && f.layer->instanceList.size() != Objects) return "not every object registered";
    return "";
}

// SkipWithError marks the run as failed but does not leave the function, so callers must return on
// false before they enter the timing loop.
bool Built(benchmark::State& state, Fixture& f, bool own) {
    const std::string wrong = Build(f, own);
    if (!wrong.empty()) state.SkipWithError(wrong.c_str());
    return wrong.empty();
}

void Counters(benchmark::State& state, std::uint64_t allocations) {
    const double iterations = static_cast<double>(state.iterations());
    // The total becomes an average per iteration: 3,000 allocations over 1,000 iterations report
    // 3. The guard avoids dividing by zero when no iteration ran.
    state.counters["allocs"] = iterations > 0 ? static_cast<double>(allocations) / iterations : 0.0;
}

void SyncUpdateStill(benchmark::State& state) {
    Fixture f;
    if (!Built(state, f, true)) return;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // The counter is a running total, so the difference around the call leaves out allocations
        // made elsewhere in the loop.
        const std::uint64_t before = SyncBench::Allocations();
        f.layer->SyncUpdate();
        allocations += SyncBench::Allocations() - before;
    }
    Counters(state, allocations);
}
BENCHMARK(SyncUpdateStill)->Unit(benchmark::kMicrosecond);

// The step's unavoidable work for a still object: its three transform parts read as the step reads
// them and hashed.
void StillBaseline(benchmark::State& state) {
    Fixture f;
    if (!Built(state, f, true)) return;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = SyncBench::Allocations();
        // Folding every hash into one value that DoNotOptimize receives keeps the compiler from
        // dropping the reads and hashes as unused.
        std::int32_t sum = 0;
        for (const Ref<NetworkObject>& ref : f.objects) {
            const NetworkObject& object = *ref;
            sum ^= SyncHash::Vector(f.layer->NetworkObjectPosition(object, false));
            sum ^= SyncHash::Quat(f.layer->NetworkObjectRotation(object));
            sum ^= SyncHash::Vector(f.layer->NetworkObjectScale(object));
        }
        benchmark::DoNotOptimize(sum);
        allocations += SyncBench::Allocations() - before;
    }
    Counters(state, allocations);
}
BENCHMARK(StillBaseline)->Unit(benchmark::kMicrosecond);

// One packet of 1,000 "GameObject-PositionXZ", one per object, as the server sends them; the
// server's codec is kept, so later packets use what the reader already learned.
std::vector<std::uint8_t> PositionPacket(const Fixture& f, NetworkPackage& server) {
    server.CommandBegin();
    // Each command carries its own pair: the first object gets {1, 2}, the second {1.5, 2.5} and
    // the last {500.5, 501.5}.
    float x = 1.0f;
    for (const Ref<NetworkObject>& object : f.objects) {
        server.CommandAdd("GameObject-PositionXZ", object->gameObject()->GetInstanceID(),
                          NetValue(std::vector<float>{x, x + 1}));
        x += 0.5f;
    }
    const auto bytes = server.CommandFinish(true);
    // Copied into a vector of its own, which the caller can keep or move while the package object
    // is used for the next packet.
    return {bytes.begin(), bytes.end()};
}

void ReceivePositionXZ(benchmark::State& state) {
    Fixture f;
    if (!Built(state, f, false)) return;
    NetworkPackage server;
    std::int64_t applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A marker on the last object in the packet. Applying its command puts the value back to
        // 0, which the check after the drain counts, so an iteration that never reached the last
        // command fails the benchmark.
        f.objects.back()->positionLerp = 0.5f;
        std::vector<std::uint8_t> packet = PositionPacket(f, server);
        state.ResumeTiming();
        // Processing and draining are timed together, because the check below expects the targets
        // to be set once the main thread queue has been emptied.
        f.mp->session().CommandProcess("tcp", f.mp->tcpNetworkPackage, std::move(packet));
        (void)MainThreadQueue::Drain();
        applied += f.objects.back()->positionLerp == 0.0f ? 1 : 0;
    }
    if (applied != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the targets were not set");
}
BENCHMARK(ReceivePositionXZ)->Unit(benchmark::kMicrosecond);

// The same packet decoded and the same targets written straight into the components.
void ReceiveBaseline(benchmark::State& state) {
    Fixture f;
    if (!Built(state, f, false)) return;
    NetworkPackage server;
    // Decoding has its own package, separate from the encoding one. Both live outside the loop, so
    // what they learn from the first packet carries over to later ones.
    NetworkPackage reader;
    std::size_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::uint8_t> packet = PositionPacket(f, server);
        state.ResumeTiming();
        if (!reader.ReceiveBegin(packet)) state.SkipWithError("unreadable packet");
        std::size_t at = 0;
        while (reader.ReceiveParse(false)) {
            if (reader.Receive_Command.empty()) continue;
            // The index advances only for parsed commands with a name, so it follows the order in
            // which PositionPacket wrote them and no lookup by id is needed.
            NetworkObject& object = *f.objects[at++];
            const auto& pair = std::get<std::vector<float>>(reader.Receive_Data);
            const Vector3 now = f.layer->NetworkObjectPosition(object, true);
            // The command carries x and z only, so the height comes from the current position: {1,
            // 2} becomes (1, now.y, 2).
            object.positionNext = Vector3(pair[0], now.y, pair[1]);
            object.positionPrev = now;
            object.positionLerp = 0.0f;
            object.positionLerpDivider = 1;
        }
        // Summed over the run and compared with iterations x 1,000, so a packet that is only
        // partly read shows up as an error.
        total += at;
    }
    if (total != static_cast<std::size_t>(state.iterations()) * f.objects.size())
        state.SkipWithError("not every command was read");
}
BENCHMARK(ReceiveBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
