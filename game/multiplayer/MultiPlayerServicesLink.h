#pragma once
#include "multiplayer/transport/MultiPlayerLink.h"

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
class MultiPlayerServicesLink : public MultiPlayerLink {
public:
    // The attached session model, or null until one is attached here.
    const std::shared_ptr<ServicesSession>& session() const { return attached; }

    static void Reflect(TypeBuilder<MultiPlayerServicesLink>& type);

protected:
    void AttachTo(MultiPlayer& mp) override;

private:
    std::shared_ptr<ServicesSession> attached;
};

}  // namespace Orvex::MP
