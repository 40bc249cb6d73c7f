#pragma once
#include "engine/scene/GameObject.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "tests/engine/store/StoreTestFolder.h"
#include "tests/support/ServicesStandIn.h"

#include "engine/core/Time.h"

#include <chrono>
#include <memory>
#include <thread>

// A MultiPlayer with its services client, pointed at a fresh services stand-in, on the virtual clock.
class ServicesTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        Folders::SetPersistentData(folder.Path());
        PlayerPrefs::Reopen();
        standIn = std::make_unique<ServicesStandIn>();
        ASSERT_TRUE(standIn->Running());
        Settings::SetOverride("multiplayer.serverMainUrl", standIn->BaseUrl());
        Settings::SetOverride("services.reachability", "local");
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<Orvex::MP::MultiPlayer>();
        client = object->AddComponent<Orvex::MP::ServicesClient>();
        mp->gameName = "Truck Game";
        mp->gameVersion = "1.4";
        mp->playerInfo.SetId("player one");
        Engine::Tick(0.0f);
    }
    void TearDown() override {
        HttpTest::TearDown();
        standIn.reset();
        PlayerPrefs::Reopen();
        Folders::SetPersistentData(std::filesystem::temp_directory_path() / "truckgame-tests-unused");
    }

    // Runs zero-length frames until every request of the client has ended: replies arrive without
    // game time passing.
    void Drain(double guardSeconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
        do {
            Engine::Tick(0.0f);
            if (client->PendingRequests() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        Engine::Tick(0.0f);
    }
    // Runs zero-length frames until `done` holds: no game time passes while waiting on the network.
    template <class Done>
    static bool Until(Done done, double guardSeconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Engine::Tick(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Advances game time in steps of `step`, draining after each, until `seconds` have passed.
    void Advance(double seconds, double step = 0.1) {
        const double end = Time::timeAsDouble() + seconds - 1e-6;
        while (Time::timeAsDouble() < end) {
            Engine::Tick(static_cast<float>(step));
            Drain();
        }
    }

    TemporaryFolder folder;
    std::unique_ptr<ServicesStandIn> standIn;
    Ref<Orvex::MP::MultiPlayer> mp;
    Ref<Orvex::MP::ServicesClient> client;
};
