/*
 * Builds a move and a turn on its own object, chains them in a sequence and copies the move's
 * progress out on each update. Both tweens are made without auto start, so it is the sequence that
 * begins them. The button methods act on the two tweens directly, not through the sequence, and
 * skip a tween that doesn't exist yet, so they may be called before Start.
 */
#include "foundation/AnimateDebugger.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/AniMates.h"

namespace Orvex {

void AnimateDebugger::Start() {
    sequence = std::make_unique<AniMateSequence>();
    const Ref<Transform> self = transform();
    // The start position is read once here, so replaying the tween begins from this point again.
    moveAniMate = AniMates::Move(self, self->position(), targetPos, 5.0f, 0.0f, false);
    rotateAniMate =
        AniMates::AniRotate(self, self->rotation(), Quaternion::Euler(0.0f, 180.0f, 0.0f), 5.0f, 0.0f, false);
    sequence->Append(moveAniMate);
    sequence->AppendInterval(1.0f);
    sequence->Append(rotateAniMate);
    sequence->Start();
}

void AnimateDebugger::Update() {
    if (!moveAniMate) return;
    rawProgress = moveAniMate->rawProgress;
    easedProgress = moveAniMate->EasedProgress();
}

void AnimateDebugger::StartMove() {
    for (const auto& tween : {moveAniMate, rotateAniMate})
        if (tween) tween->Start(false);
}

void AnimateDebugger::Pause() {
    for (const auto& tween : {moveAniMate, rotateAniMate})
        if (tween) tween->Pause();
}

void AnimateDebugger::Resume() {
    for (const auto& tween : {moveAniMate, rotateAniMate})
        if (tween) tween->Resume();
}

void AnimateDebugger::Stop() {
    for (const auto& tween : {moveAniMate, rotateAniMate})
        if (tween) tween->Stop();
}

void AnimateDebugger::Reflect(TypeBuilder<AnimateDebugger>& type) {
    type.Base<Behaviour>()
        .Field("targetPos", &AnimateDebugger::targetPos)
        .Method("StartMove", &AnimateDebugger::StartMove)
        .Method("Pause", &AnimateDebugger::Pause)
        .Method("Resume", &AnimateDebugger::Resume)
        .Method("Stop", &AnimateDebugger::Stop);
}

}  // namespace Orvex
