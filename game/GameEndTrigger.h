#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The volume at the end base that ends a run when the player's truck drives in: settles the run,
// uncouples the trailer, covers the screen, sends the truck to the garage spot, starts the summary
// and reveals the screen again. A truck in the depot (on no run) does not end one.
class GameEndTrigger : public Behaviour {
public:
    bool _gameEnded = false;  // while an end is being handled; later enters are ignored

    // The cover is down: to the garage, the summary, and the reveal after 1 s.
    void OnFadeEnd();

    static void Reflect(TypeBuilder<GameEndTrigger>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
};

}  // namespace Orvex
