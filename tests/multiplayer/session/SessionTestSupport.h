#pragma once
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Settings.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/session/SessionStandin.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SessionTesting {

using namespace Orvex::MP;

inline constexpr const char* TestKey = "0123456789abcdef0123456789abcdef";

// A fresh engine with one MultiPlayer component on short limits, recording what the user sees:
// error reports and disconnects, in order, as one list of lines.
class SessionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::SetOverride("multiplayer.gameEncryptionKey", TestKey);
        Settings::SetOverride("multiplayer.session.receiveTimeoutSeconds", receiveTimeout);
        Settings::SetOverride("multiplayer.session.connectTimeoutSeconds", "30");
        Settings::SetOverride("multiplayer.session.maxQueuedRuns", maxQueuedRuns);
        if (maxUnsentBytes) Settings::SetOverride("multiplayer.session.maxUnsentBytes", maxUnsentBytes);
        Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<MultiPlayer>();
        Frame();
        mp->OnUiSystemError() +=
            [this](std::string code, std::string text) { seen.push_back(code + " " + text); };
        mp->session().OnSessionDisconnect += [this](SessionInfo, LeaveReason reason) {
            seen.push_back("disconnect " + std::to_string(static_cast<int>(reason)));
        };
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const std::string& line : errors) std::fprintf(stderr, "log: %s\n", line.c_str());
        }
        if (mp) GameObject::DestroyImmediate(mp->gameObject());
        server.reset();
        // Steps the ended session posted run now, while this fixture's listeners are still alive.
        (void)MainThreadQueue::Drain();
        Settings::ClearOverrides();
        EngineTest::TearDown();
    }

    // Starts the stand-in with a script (JSON lines as objects).
    SessionStandin& Serve(std::vector<nlohmann::json> script = {}) {
        SessionStandin::Options options;
        options.key = TestKey;
        options.ivText = mp->gameName + MultiPlayer::Version;
        options.script = std::move(script);
        server = std::make_unique<SessionStandin>(std::move(options));
        return *server;
    }
    SessionItem Item(int port, std::string host = "127.0.0.1") const {
        SessionItem item;
        item.host = std::move(host);
        item.port = port;
        item.domain = "data.localhost";
        return item;
    }
    void Connect() { mp->SessionConnect(Item(server->Port()), "room-pw"); }

    // Runs frames (virtual 20 ms each, a little real time between) until the test holds.
    bool Pump(const std::function<bool()>& test, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!test()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs frames for a while of real time.
    void PumpFor(double seconds) {
        Pump([] { return false; }, seconds);
    }
    bool HandshakeSeen(std::size_t count = 1, const char* transport = "tcp") {
        return Pump([&] { return server->Handshakes(transport).size() >= count; });
    }

    const char* receiveTimeout = "1";
    const char* maxQueuedRuns = "1024";
    const char* maxUnsentBytes = nullptr;  // the library's default
    Ref<MultiPlayer> mp;
    std::unique_ptr<SessionStandin> server;
    std::vector<std::string> seen;
};

}  // namespace SessionTesting
