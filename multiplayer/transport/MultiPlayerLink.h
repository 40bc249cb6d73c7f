#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace Orvex::MP {

class MultiPlayer;

// A component that joins a layer above the multiplayer component to it, since the component cannot
// reach that layer itself: finds the MultiPlayer (on this object, else the first active one in the
// loaded scenes) on start and then once a second until one is there, attaches to it and disables
// itself. Offline without a MultiPlayer it does nothing else.
class MultiPlayerLink : public Behaviour {
public:
    Ref<MultiPlayer> multiPlayer() const { return linked; }

    static constexpr float LookIntervalSeconds = 1.0f;

protected:
    void Start() override;
    void Update() override;

    // Attaches this link's layer to the MultiPlayer found; one that has such a layer already is
    // left as it is.
    virtual void AttachTo(MultiPlayer& mp) = 0;

private:
    bool TryAttach();

    Ref<MultiPlayer> linked;
    float nextLookSeconds = 0.0f;
};

}  // namespace Orvex::MP
