#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <memory>

template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayer;
class ServicesSession;

// Joins the services layer to the multiplayer component, which cannot reach it itself: finds the
// MultiPlayer (on this object, else the first active one in the loaded scenes), puts a ServicesClient
// beside it when there is none, and attaches a ServicesSession, so the player list, teams, channels,
// volumes and server status work.
//
// - Looks on start and then once a second until a MultiPlayer is there; offline without one it does
//   nothing else.
// - A component that already has a services layer is left as it is.
class MultiPlayerServicesLink : public Behaviour {
public:
    // The attached session model, or null until one is attached here.
    const std::shared_ptr<ServicesSession>& session() const { return attached; }
    Ref<MultiPlayer> multiPlayer() const { return linked; }

    static constexpr float LookIntervalSeconds = 1.0f;

    static void Reflect(TypeBuilder<MultiPlayerServicesLink>& type);

protected:
    void Start() override;
    void Update() override;

private:
    bool TryAttach();

    std::shared_ptr<ServicesSession> attached;
    Ref<MultiPlayer> linked;
    float nextLookSeconds = 0.0f;
};

}  // namespace Orvex::MP
