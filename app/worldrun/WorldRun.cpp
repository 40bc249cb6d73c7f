/*
 * Brings the game from its start scene into a loaded world and then runs parsed steps against it.
 * Time moves only through Tick, which counts the frame and advances the engine by a fixed amount,
 * so all waiting is counted in frames. The probes exist only once the world has loaded, and steps
 * run only after that.
 */
#include "WorldRun.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/TransitionController.h"
#include "world/WorldManager.h"

namespace {

constexpr int MaxFramesToLoad = 600;  // a scene or a base that takes longer than 10 s has failed

}  // namespace

WorldRun::WorldRun(std::FILE* out) : out(out) {}

WorldRun::~WorldRun() = default;

void WorldRun::Tick() {
    ++frames;
    Engine::Tick(FrameSeconds);
}

void WorldRun::Print(const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

bool WorldRun::Fail(const std::string& reason) {
    Print(reason);
    return false;
}

ProbeDrive& WorldRun::otherProbe() {
    // Needs the player probe, so the world must have loaded. The position is read on the first
    // call only.
    if (!other) other = std::make_unique<ProbeDrive>(*this, ProbeDrive::OtherTag, player->position());
    return *other;
}

bool WorldRun::TickUntilScene(const std::string& scene) {
    for (int i = 0; i < MaxFramesToLoad; ++i) {
        Tick();
        // The name alone is not enough, as another load may still be pending.
        if (SceneManager::GetActiveScene().name() == scene && !SceneManager::HasPendingLoad()) return true;
    }
    return Fail("the scene \"" + scene + "\" did not become active");
}

bool WorldRun::LoadWorld() {
    SceneManager::LoadScene("Start");
    if (!TickUntilScene("Start")) return false;
    // As the new-game window does: cover the screen, then load the world.
    if (const Ref<Orvex::TransitionController> transition = Orvex::TransitionController::Instance()) {
        transition->Fade(true, 0.0f, [] { SceneManager::LoadScene("World"); });
    } else {
        SceneManager::LoadScene("World");
    }
    if (!TickUntilScene("World")) return false;
    // The manager is fetched anew each frame, since it may not exist yet when the scene becomes
    // active.
    for (int i = 0; i < MaxFramesToLoad; ++i) {
        const Ref<Orvex::WorldManager> manager = Orvex::WorldManager::Instance();
        if (manager && !manager->realtimeChunkData.empty()) break;
        Tick();
    }
    const Ref<Orvex::WorldManager> manager = Orvex::WorldManager::Instance();
    // Tells a laid base from a wait that ran out of frames.
    if (!manager || manager->realtimeChunkData.empty()) return Fail("the world laid no base");
    eventLog.Listen();
    player = std::make_unique<ProbeDrive>(*this, ProbeDrive::PlayerTag, ProbeDrive::DealerPosition());
    Print("frame " + std::to_string(frames) + ": world loaded, probe at Dealer");
    return true;
}

bool WorldRun::Run(const std::vector<StepTable::Step>& steps) {
    bool ok = LoadWorld();
    std::size_t ran = 0;
    for (const StepTable::Step& step : steps) {
        // The first failure ends the run. If the world did not load, no step runs, but the summary
        // below is still printed.
        if (!ok) break;
        ok = step.kind->run(*this, step.arguments);
        if (ok) ++ran;
    }
    // A failed step is not counted: if the third of five fails, this prints "2 of 5 steps".
    std::fprintf(out, "%zu of %zu steps, frame %lld\n", ran, steps.size(), frames);
    std::fflush(out);  // a sanitizer's exit report would drop what is still buffered
    eventLog.Stop();
    return ok;
}
