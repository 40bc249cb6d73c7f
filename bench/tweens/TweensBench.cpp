// Cost of the tween host per running tween per frame.
// Budget: under 100 ns per tween per frame for 5,000 position tweens (MovingTweens); FreeTweens
// (progress handlers that write nothing) shows the driver's own share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/AniMates.h"

namespace {
constexpr int Tweens = 5000;
constexpr float FrameSeconds = 1.0f / 60.0f;

void ReportPerTween(benchmark::State& state) {
    state.counters["ns_per_tween"] = benchmark::Counter(
        double(state.iterations()) * Tweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MovingTweens(benchmark::State& state) {
    Engine::Reset();
    std::vector<std::shared_ptr<Orvex::AniMate>> tweens;
    for (int i = 0; i < Tweens; ++i) {
        const Ref<Transform> target = GameObject::Create("T")->transform();
        auto tween = Orvex::AniMates::Move(target, {0, 0, 0}, {float(i), 1, 2}, 10.0f, 0.0f, false);
        tween->SetEase(Orvex::Utils::Easings::EaseOutCubic)->SetLoop(Orvex::AniMate::LoopType::Loop);
        tween->Start();
        tweens.push_back(tween);
    }
    Engine::Tick(FrameSeconds);  // the host's start and every delay
    for (auto _ : state) Engine::Tick(FrameSeconds);
    ReportPerTween(state);
    Engine::Reset();
}

void FreeTweens(benchmark::State& state) {
    Engine::Reset();
    std::vector<std::shared_ptr<Orvex::AniMate>> tweens;
    for (int i = 0; i < Tweens; ++i) {
        auto tween = Orvex::AniMates::FloatLerp(nullptr, 0, 1, 10.0f, 0.0f, false);
        tween->SetLoop(Orvex::AniMate::LoopType::Loop);
        tween->Start();
        tweens.push_back(tween);
    }
    Engine::Tick(FrameSeconds);
    for (auto _ : state) Engine::Tick(FrameSeconds);
    ReportPerTween(state);
    Engine::Reset();
}

}  // namespace

BENCHMARK(MovingTweens);
BENCHMARK(FreeTweens);
BENCHMARK_MAIN();
