// Spline queries and the follower step.
// Budgets: NearestPoint under 1 µs and at least 20x faster than PlainScan of the same queries;
// FollowerStep under 200 ns per follower (EmptyFrame shows the frame loop's share).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"

using namespace Splines;

namespace {
constexpr int Queries = 1024;
constexpr int Followers = 100;
constexpr float FrameSeconds = 1.0f / 60.0f;

// A winding, climbing 1 km road: a control point every 50 m, samples every metre.
Ref<Spline> Road() {
    // The 21 control points are children of the spline's object, placed from z = 0 to z = 1000. At
    // z = 500 the point is near x = -38 and y = 10, so the road bends both sideways and in height.
    const Ref<Spline> spline = GameObject::Create("Road")->AddComponent<Spline>();
    for (int i = 0; i <= 20; ++i) {
        const float z = float(i) * 50.0f;
        const Ref<GameObject> point = GameObject::Create("CP", spline->transform());
        point->transform()->SetLocalPosition({40.0f * std::sin(z * 0.01f), 10.0f * std::sin(z * 0.003f), z});
        point->AddComponent<SplineControlPoint>();
    }
    return spline;
}

// Positions up to 20 m beside the road and 5 m above or below it.
std::vector<Vector3> NearbyPositions(Ref<Spline> spline) {
    // The fixed seed gives NearestPoint and PlainScan the same queries, without which their times
    // could not be compared.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0.0f, spline->Length());
    std::uniform_real_distribution<float> side(-20.0f, 20.0f);
    std::uniform_real_distribution<float> height(-5.0f, 5.0f);
    std::vector<Vector3> positions;
    for (int i = 0; i < Queries; ++i)
        positions.push_back(spline->GetPointAtDistance(along(random)) +
                            Vector3(side(random), height(random), side(random)));
    return positions;
}

void NearestPoint(benchmark::State& state) {
    Engine::Reset();
    const Ref<Spline> spline = Road();
    const std::vector<Vector3> positions = NearbyPositions(spline);
    // Reported beside the time because the cost of PlainScan grows with this count.
    state.counters["samples"] = double(spline->SamplePositions().size());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline->GetNearestPoint(positions[i]));
        i = (i + 1) % positions.size();
    }
    Engine::Reset();
}

// The baseline: the nearest cached sample by looking at every one of them.
void PlainScan(benchmark::State& state) {
    Engine::Reset();
    const Ref<Spline> spline = Road();
    const std::vector<Vector3> positions = NearbyPositions(spline);
    // Fetched once before the loop, so only the scan is timed. The spline must not be changed
    // while this is in use.
    const std::vector<Vector3>& samples = spline->SamplePositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3 query = positions[i];
        std::size_t best = 0;
        // Starting from sample 0 requires at least one sample. Squared distances order the same
        // way as distances and save a square root per sample.
        float bestSquared = (samples[0] - query).SqrMagnitude();
        for (std::size_t s = 1; s < samples.size(); ++s) {
            const float squared = (samples[s] - query).SqrMagnitude();
            // The strict comparison keeps the earliest sample on a tie. The comma puts both
            // assignments under the if.
            if (squared < bestSquared) bestSquared = squared, best = s;
        }
        benchmark::DoNotOptimize(best);
        i = (i + 1) % positions.size();
    }
    Engine::Reset();
}

// The inverted rate is time per follower step: 1000 frames in 0.02 s are 100,000 steps, or 200 ns
// each.
void ReportPerFollower(benchmark::State& state) {
    state.counters["ns_per_follower"] = benchmark::Counter(
        double(state.iterations()) * Followers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FollowerStep(benchmark::State& state) {
    Engine::Reset();
    TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
    const Ref<Spline> spline = Road();
    // Followers start 9 m apart, from 0 to 891 m. At 20 m/s a frame covers a third of a metre, so
    // the last one passes the 1000 m mark after about 330 frames and the clamp mode matters in an
    // ordinary run.
    for (int i = 0; i < Followers; ++i) {
        const Ref<SplineFollower> follower = GameObject::Create("Vehicle")->AddComponent<SplineFollower>();
        follower->SetSpline(spline);
        follower->SetAbsolutePosition(float(i) * 9.0f);
        follower->SetSpeed(20.0f);
        follower->SetClamping(ClampMode::PingPong);
    }
    Engine::Tick(FrameSeconds);  // start steps
    for (auto _ : state) Engine::Tick(FrameSeconds);
    ReportPerFollower(state);
    Engine::Reset();
}

// Runs the same road and frame loop without followers, yet divides by the same 100, so its figure
// can be subtracted directly from that of FollowerStep.
void EmptyFrame(benchmark::State& state) {
    Engine::Reset();
    Road();
    Engine::Tick(FrameSeconds);
    for (auto _ : state) Engine::Tick(FrameSeconds);
    ReportPerFollower(state);
    Engine::Reset();
}

}  // namespace

BENCHMARK(NearestPoint);
BENCHMARK(PlainScan);
BENCHMARK(FollowerStep);
BENCHMARK(EmptyFrame);
BENCHMARK_MAIN();
