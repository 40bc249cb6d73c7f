#pragma once
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "foundation/AniMate.h"
#include "foundation/AniMateSequence.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A developer component: plays a fixed sequence on its own object (a 5 s move to targetPos, a
// 1 s pause, a 5 s turn to Euler angles (0, 180, 0)) and copies the move's progress into
// rawProgress and easedProgress every frame for inspection.
class AnimateDebugger : public Behaviour {
public:
    Vector3 targetPos;  // set in the scene
    float rawProgress = 0.0f;
    float easedProgress = 0.0f;

    // Start without restart, Pause, Resume and Stop of both tweens (editor buttons).
    void StartMove();
    void Pause();
    void Resume();
    void Stop();

    const std::shared_ptr<AniMate>& MoveTween() const { return moveAniMate; }
    const std::shared_ptr<AniMate>& RotateTween() const { return rotateAniMate; }

    static void Reflect(TypeBuilder<AnimateDebugger>& type);

protected:
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<AniMateSequence> sequence;
    std::shared_ptr<AniMate> moveAniMate;
    std::shared_ptr<AniMate> rotateAniMate;
};

}  // namespace Orvex
