#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"
#include "tests/support/EngineTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::MP::Testing {

// One command read back from what was queued on a codec.
struct Queued {
    std::string command;
    std::int32_t objectId = 0;
    NetValue value;
};

// A fresh engine with the library component, the synchronisation layer attached, the local player
// (server id 5) accepted, and a reader for what was queued on TCP. Frames run on the virtual clock.
class SyncTest : public EngineTest {
protected:
    static constexpr std::int32_t LocalServerId = 5;

    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
        mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
        layer = std::make_shared<SyncLayer>(mp);
        mp->AttachSync(layer);
        mp->SetBigPackageByteLength(60000);  // no data store here: descriptions stay in the packet
        Frame();
        mp->networkInfo.playerReady = true;
        mp->playerInfo.playerServerId = LocalServerId;
        mp->tcpNetworkPackage->CommandBegin();
    }

    // A networked object at the root (or under `parent`), registered with the layer.
    Ref<NetworkObject> MakeObject(const std::string& name, Ref<Transform> parent = {}) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        const Ref<NetworkObject> component = object->AddComponent<NetworkObject>();
        layer->Register(component);
        return component;
    }

    // Everything queued on TCP since the last call, in order.
    std::vector<Queued> TakeTcp() {
        const auto packet = mp->tcpNetworkPackage->CommandFinish(false);
        const std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
        mp->tcpNetworkPackage->CommandBegin();
        std::vector<Queued> out;
        if (bytes.empty() || !reader.ReceiveBegin(bytes)) return out;
        while (reader.ReceiveParse(false)) {
            if (!reader.Receive_Command.empty())
                out.push_back({reader.Receive_Command, reader.Receive_ObjectId, reader.Receive_Data});
        }
        return out;
    }

    Ref<MultiPlayer> mp;
    std::shared_ptr<SyncLayer> layer;
    NetworkPackage reader;
};

}  // namespace Orvex::MP::Testing
