#include "foundation/AniMateEnumerators.h"

#include <limits>

#include "engine/core/Time.h"
#include "foundation/AniMate.h"

namespace Orvex {

bool AniMateEnumerators::Due(const AniMate& tween, int frame) {
    switch (tween.phase) {
        case AniMate::Phase::Begin:
            return true;
        case AniMate::Phase::Delay:
            // As a seconds wait: never in the frame it began, then at or after the end time.
            return frame > tween.suspendedFrame && Time::Mutable().time >= tween.delayEnd;
        case AniMate::Phase::Forward:
        case AniMate::Phase::Backward:
            return frame > tween.suspendedFrame;
    }
    return false;
}

void AniMateEnumerators::Resume(AniMate& tween, int frame) {
    if (tween.driverTicket == 0 || !Due(tween, frame)) return;
    switch (tween.driverKind) {
        case AniMate::LoopType::Loop:
            LoopEnumerator(tween);
            return;
        case AniMate::LoopType::PingPong:
            PingPongEnumerator(tween);
            return;
        case AniMate::LoopType::None:
            RootEnumerator(tween);
            return;
    }
}

void AniMateEnumerators::WaitDelay(AniMate& tween, std::uint64_t ticket) {
    if (tween.driverTicket != ticket) return;
    tween.phase = AniMate::Phase::Delay;
    tween.suspendedFrame = Time::frameCount();
    tween.delayEnd = Time::Mutable().time + double(tween.delay);
}

void AniMateEnumerators::WaitFrame(AniMate& tween, std::uint64_t ticket, bool backward) {
    if (tween.driverTicket != ticket) return;
    tween.phase = backward ? AniMate::Phase::Backward : AniMate::Phase::Forward;
    tween.suspendedFrame = Time::frameCount();
}

// The step shared by every driver: OnUpdate, then (unless paused) the progress reached on the
// previous frame, then the advance by the scaled frame time.
void AniMateEnumerators::Advance(AniMate& tween, float direction) {
    tween.RaiseUpdate();
    if (tween.isPaused) return;
    tween.RaiseProgressing(tween.rawProgress);
    // A pass of no length (or a nonsensical negative one) ends on its first advance step.
    const float step =
        tween.duration > 0.0f ? Time::deltaTime() / tween.duration : std::numeric_limits<float>::infinity();
    tween.rawProgress += direction * step;
}

void AniMateEnumerators::RootEnumerator(AniMate& tween) {
    const std::uint64_t ticket = tween.driverTicket;
    switch (tween.phase) {
        case AniMate::Phase::Begin:
            WaitDelay(tween, ticket);
            return;
        case AniMate::Phase::Delay:
            tween.RaiseStart();
            tween.rawProgress = 0.0f;
            tween.RaiseProgressing(0.0f);
            break;
        case AniMate::Phase::Forward:
        case AniMate::Phase::Backward:
            Advance(tween, 1.0f);
            break;
    }
    if (tween.rawProgress < 1.0f) {
        WaitFrame(tween, ticket, false);
        return;
    }
    tween.rawProgress = 1.0f;
    tween.RaiseProgressing(1.0f);
    tween.Stop();
    tween.RaiseComplete();
}

void AniMateEnumerators::LoopEnumerator(AniMate& tween) {
    const std::uint64_t ticket = tween.driverTicket;
    switch (tween.phase) {
        case AniMate::Phase::Begin:
            tween.rawProgress = 0.0f;
            tween.RaiseProgressing(0.0f);
            WaitDelay(tween, ticket);
            return;
        case AniMate::Phase::Delay:
            tween.RaiseStart();
            if (!tween.isPlaying) return;
            break;
        case AniMate::Phase::Forward:
        case AniMate::Phase::Backward:
            Advance(tween, 1.0f);
            break;
    }
    if (tween.rawProgress >= 1.0f) {
        tween.rawProgress = 1.0f;
        tween.RaiseProgressing(1.0f);
        tween.rawProgress = 0.0f;  // the overshoot is dropped: every pass starts from exactly 0
        if (!tween.isPlaying) return;
    }
    WaitFrame(tween, ticket, false);
}

void AniMateEnumerators::PingPongEnumerator(AniMate& tween) {
    const std::uint64_t ticket = tween.driverTicket;
    bool backward = false;
    switch (tween.phase) {
        case AniMate::Phase::Begin:
            tween.rawProgress = 0.0f;
            tween.RaiseProgressing(0.0f);
            WaitDelay(tween, ticket);
            return;
        case AniMate::Phase::Delay:
            tween.RaiseStart();
            if (!tween.isPlaying) {
                tween.Stop();
                tween.RaiseComplete();
                return;
            }
            break;
        case AniMate::Phase::Forward:
            Advance(tween, 1.0f);
            break;
        case AniMate::Phase::Backward:
            Advance(tween, -1.0f);
            backward = true;
            break;
    }
    // The end handling of both halves; a turn at the bottom goes on into a new forward half.
    for (;;) {
        if (!backward) {
            if (tween.rawProgress < 1.0f) {
                WaitFrame(tween, ticket, false);
                return;
            }
            tween.rawProgress = 1.0f;
            tween.RaiseProgressing(1.0f);
            backward = true;
            continue;
        }
        if (tween.rawProgress > 0.0f) {
            WaitFrame(tween, ticket, true);
            return;
        }
        tween.rawProgress = 0.0f;
        tween.RaiseProgressing(0.0f);
        if (!tween.isPlaying) {
            // Stopped by one of its own callbacks during this step: the only way it completes.
            tween.Stop();
            tween.RaiseComplete();
            return;
        }
        backward = false;
    }
}

}  // namespace Orvex
