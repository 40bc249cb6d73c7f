#pragma once
#include "engine/scene/Behaviour.h"
#include "multiplayer/sync/NetworkObjectSpecs.h"

#include <memory>

template <class T>
class TypeBuilder;

namespace Orvex::MP {

// A set of synchronisation settings any number of networked objects share by connection
// (`NetworkObject::config`). A change of it raises only its own record's onChange; connected objects read the
// new values without being told.
class NetworkObjectConfig : public Behaviour {
public:
    const std::shared_ptr<NetworkObjectSpecs> specs = std::make_shared<NetworkObjectSpecs>();

    // The validation after an edit of the component's values: raises specs' onChange.
    void OnValidate() { specs->ChangeSpecs(); }

    static void Reflect(TypeBuilder<NetworkObjectConfig>& type);
};

}  // namespace Orvex::MP
