/*
 * Holds a tween's settings and run state, while the stepping itself happens in the host. Start
 * stamps the tween with a fresh ticket and hands it to the host, which steps it as long as its
 * driver entry carries the same number. Stop zeroes the ticket, so the entry goes stale and the
 * host drops it later. The + operators chain further work onto the progress callback.
 */
#include "foundation/AniMate.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "foundation/AniMateController.h"
#include "foundation/AniMateEnumerators.h"

namespace Orvex {

namespace {
// Incremented before use, so the first ticket is 1 and 0 stays free for no driver. A playing tween
// restarted from ticket 5 to 6 leaves an entry with 5, which no longer matches.
std::uint64_t lastTicket = 0;
}  // namespace

float AniMate::EasedProgress() const {
    return Utils::Easing(rawProgress, ease);
}

std::shared_ptr<AniMate> AniMate::SetEase(Utils::Easings newEase) {
    ease = newEase;
    return shared_from_this();
}

std::shared_ptr<AniMate> AniMate::SetDelay(float newDelay) {
    delay = newDelay;
    return shared_from_this();
}

std::shared_ptr<AniMate> AniMate::SetDebugID(std::string id) {
    debugID = std::move(id);
    return shared_from_this();
}

std::shared_ptr<AniMate> AniMate::SetLoop(LoopType newLoopType) {
    loopType = newLoopType;
    return shared_from_this();
}

std::shared_ptr<AniMate> AniMate::SetOnStart(std::function<void()> onStart) {
    OnStart.Clear();
    OnStart += std::move(onStart);
    return shared_from_this();
}

void AniMate::Start(bool restartIfPlaying) {
    if (!host) host = AniMateController::Instance();
    if (isPlaying) {
        if (!restartIfPlaying) return;
        Stop();
    }
    // Held for the first step too: a callback inside it may drop the caller's last reference.
    const std::shared_ptr<AniMate> self = weak_from_this().lock();
    if (!self) {
        Log::Error("AniMate", "a tween must be owned by a std::shared_ptr to run; not started");
        return;
    }
    if (!host || !host->isActiveAndEnabled()) {
        Log::Error("AniMate", "the tween host is not active; not started");
        return;
    }
    isPaused = false;
    isPlaying = true;
    // Copied, so a loopType changed while playing takes effect at the next Start.
    driverKind = loopType == LoopType::Loop || loopType == LoopType::PingPong ? loopType : LoopType::None;
    phase = Phase::Begin;
    // Must precede Run, which copies the ticket into the driver entry and steps at once; a ticket
    // of 0 would end that step immediately.
    driverTicket = ++lastTicket;
    host->Run(self);
}

void AniMate::Stop() {
    if (!debugID.empty()) Debug::Log("Stopping " + debugID);
    // No host lookup here: cancelling is forgetting the ticket, and a stop during teardown must
    // not create a new host object.
    if (!isPlaying) return;
    isPlaying = false;
    rawProgress = 0.0f;
    driverTicket = 0;
}

void AniMate::Dispose() {
    Stop();
    driverTicket = 0;
    OnProgressing.Clear();
    OnUpdate.Clear();
    OnStart.Clear();
    OnComplete.Clear();
}

void AniMate::Reflect(TypeBuilder<AniMate>& type) {
    type.Field("debugID", &AniMate::debugID)
        .Field("ease", &AniMate::ease)
        .Field("loopType", &AniMate::loopType)
        .Field("duration", &AniMate::duration)
        .Field("delay", &AniMate::delay);
}

std::shared_ptr<AniMate> operator+(const std::shared_ptr<AniMate>& a, const std::shared_ptr<AniMate>& b) {
    if (!a) return a;
    // Only b's handlers run: its rawProgress and playing state stay as they are, so b need not be
    // started.
    if (b) a->OnProgressing += [b](float progress) { b->RaiseProgressing(progress); };
    return a;
}

std::shared_ptr<AniMate> operator+(const std::shared_ptr<AniMate>& a, std::function<void()> action) {
    if (!a) return a;
    if (action) a->OnProgressing += [action = std::move(action)](float) { action(); };
    return a;
}

}  // namespace Orvex
