#pragma once
#include "multiplayer/sync/SpecialTimers.h"
#include "multiplayer/transport/NetValueJson.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Orvex::MP::Testing {

// One command of a packet the session sent, with its transport.
struct Sent {
    bool tcp = true;
    std::string command;
    std::int32_t objectId = 0;
    NetValue value;
};

// The synchronisation fixture with the step's millisecond clock on a virtual time, every packet the
// session finishes recorded command by command, and own objects registered through the real scene
// pass and confirmed by the server's id.
class SyncStepTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        layer->specialTimers = SpecialTimers([this] { return nowMs; });
        mp->syncGameObject = true;
        mp->session().packetTap = [this](bool tcp, std::span<const std::uint8_t> packet) {
            Record(tcp, packet);
        };
    }
    void TearDown() override {
        mp->session().packetTap = nullptr;
        SyncTest::TearDown();
    }

    void Record(bool tcp, std::span<const std::uint8_t> packet) {
        const std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
        // The peer's vocabulary grows packet by packet: one reader per transport.
        NetworkPackage& decoder = tcp ? tcpDecoder : udpDecoder;
        if (bytes.empty() || !decoder.ReceiveBegin(bytes)) return;
        while (decoder.ReceiveParse(false)) {
            if (!decoder.Receive_Command.empty())
                sent.push_back(
                    {tcp, decoder.Receive_Command, decoder.Receive_ObjectId, decoder.Receive_Data});
        }
    }

    // An own networked object at the root (or under `parent`), set up by `configure` before it is
    // registered, then confirmed with the next server id and one step run (its sends dropped).
    Ref<NetworkObject> Own(const std::string& name,
                           const std::function<void(NetworkObjectSpecs&)>& configure = {},
                           Ref<Transform> parent = {}, const std::function<void(GameObject&)>& prepare = {}) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        if (prepare) prepare(*object);
        const Ref<NetworkObject> component = object->AddComponent<NetworkObject>();
        if (configure) configure(*component->specs);
        layer->SyncScene(object);
        layer->ConfirmObjectRegistration(object->GetInstanceID(), nextServerId++);
        Step();
        return component;
    }

    // One synchronisation step; what it sent.
    std::vector<Sent> Step() {
        sent.clear();
        layer->SyncUpdate();
        return sent;
    }

    // The commands of `out` without the statistics the step reports beside them.
    static std::vector<std::string> Names(const std::vector<Sent>& out) {
        std::vector<std::string> names;
        for (const Sent& s : out) {
            if (s.command != "Stats") names.push_back(s.command);
        }
        return names;
    }
    // A value as its type and JSON text, for comparisons.
    static std::string Text(const NetValue& value) {
        return std::string(TypeName(TypeOf(value))) + " " + NetValueJson::ToJsonText(value);
    }
    // Nothing but, perhaps, the Dummy owed after a sending step.
    static bool Quiet(const std::vector<Sent>& out) {
        const auto names = Names(out);
        return names.empty() || names == std::vector<std::string>{"Dummy-Command"};
    }
    static std::vector<const Sent*> All(const std::vector<Sent>& out, const std::string& command) {
        std::vector<const Sent*> found;
        for (const Sent& s : out) {
            if (s.command == command) found.push_back(&s);
        }
        return found;
    }
    static const Sent* Find(const std::vector<Sent>& out, const std::string& command) {
        const auto found =
            std::find_if(out.begin(), out.end(), [&](const Sent& s) { return s.command == command; });
        return found != out.end() ? &*found : nullptr;
    }

    std::int64_t nowMs = 1000;
    std::int32_t nextServerId = 100;
    std::vector<Sent> sent;
    NetworkPackage tcpDecoder;
    NetworkPackage udpDecoder;
};

}  // namespace Orvex::MP::Testing
