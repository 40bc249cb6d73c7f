#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioStreamSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "garage/GarageTypes.h"
#include "garage/Radio.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/MixRecorder.h"
#include "tests/support/ServicesStandIn.h"
#include "tests/support/StreamStandIn.h"
#include "tests/support/TestCertificates.h"

// The radio against both loopback stand-ins: the services stand-in's directory and the stream
// server, on a fresh engine and data folder, with the mix rendered on the real clock.
class RadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Use(Orvex::RegisterGarageTypes);
        ASSERT_TRUE(TestCertificates::Shared().Ok());
        ASSERT_TRUE(services.Running());
        ASSERT_TRUE(streams.Running());
        // Process id and test name keep tests that run side by side apart. The folder is removed
        // before it is created in case an earlier run with the same id left files behind.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-radio-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Settings::SetOverride("net.tls.caFile", TestCertificates::Shared().CaFile());
        Settings::SetOverride("net.http.connectTimeoutSeconds", "2");
        Settings::SetOverride("multiplayer.serverMainUrl", services.BaseUrl());
        Settings::SetOverride("audio.streamOpenSeconds", "3");
        SetDirectory(
            Stations({{"Alpha", "/tone/440.mp3"}, {"Bravo", "/tone/660.mp3"}, {"Charlie", "/tone/880.mp3"}}));
        Restart();
    }
    void TearDown() override {
        // Streams, preferences and overrides are shared by the whole process and would carry into
        // the next test. The folder goes last, after the engine and the store that use it have
        // been reset.
        AudioStreamSystem::Shared().StopGroup();
        Engine::Reset();
        PlayerPrefs::Reopen();
        Settings::ClearOverrides();
        std::filesystem::remove_all(folder);
    }

    // A new process on the same data folder.
    void Restart() {
        // The folder has to be set before Reopen, which reads the store from it.
        Engine::Reset();
        Folders::SetPersistentData(folder);
        PlayerPrefs::Reopen();
    }

    // Stations of "DE" by name and stream path ("{stream}" is the stream stand-in).
    static nlohmann::json Stations(const std::vector<std::pair<std::string, std::string>>& list) {
        nlohmann::json stations = nlohmann::json::array();
        int votes = 1000;
        for (const auto& [name, path] : list)
            stations.push_back(
                {{"changeuuid", "x"},
                 {"name", name},
                 {"url_resolved", path.find("://") == std::string::npos ? "{stream}" + path : path},
                 {"favicon", ""},
                 {"codec", "MP3"},
                 {"votes", votes--}});
        return stations;
    }
    // Replaces the whole directory, so call it before Initialise. "GB" is listed as a country but
    // has no stations, and an empty `ip` leaves that member out altogether.
    void SetDirectory(const nlohmann::json& germanStations, const std::string& ip = "de") {
        nlohmann::json directory = {
            {"countries",
             {{{"iso_3166_1", "DE"}, {"name", "Germany"}},
              {{"iso_3166_1", "FR"}, {"name", "France"}},
              {{"iso_3166_1", "GB"}, {"name", "The United Kingdom"}}}},
            {"stations", {{"DE", germanStations}, {"FR", Stations({{"Delta", "/tone/440.mp3"}})}}}};
        if (!ip.empty()) directory["ip"] = ip;
        // The stream server's base address goes along to take the place of "{stream}" in the
        // station addresses.
        services.SetRadioDirectory(directory, streams.Base());
    }

    // Adds the radio to the scene; its start step runs in the next frame.
    Ref<Orvex::Radio> AddRadio() {
        const Ref<GameObject> object = GameObject::Create("Radio");
        radio = object->AddComponent<Orvex::Radio>();
        // The listeners are attached before the first frame runs, so an event raised during the
        // start step is counted too.
        radio->OnLoadSuccess.AddListener([this] { ++successes; });
        radio->OnLoadFailed.AddListener([this] { ++failures; });
        return radio;
    }
    // Frames on the real clock until `done` holds or `seconds` pass; true when it holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The condition is evaluated once more after the run, so the result reflects the state at
        // the end and not the reason the run stopped.
        mix.Run(seconds, done);
        return done();
    }
    bool Initialise() {
        AddRadio();
        // Waits for the lists only and starts no sound. The reference is tested first because it
        // turns false when the radio's object is destroyed.
        return RunUntil([this] { return radio && radio->initialized && !radio->loading; });
    }
    bool StartPlaying() {
        radio->Play();
        return RunUntil([this] { return radio->playing && radio->HasChannel(); }, 5.0);
    }
    // Counts since SetUp, over all restarts in the test, so a test compares totals: 2 means one
    // more than the first start sent.
    std::size_t Asked(const std::string& path) const { return services.Requests(path).size(); }

    std::filesystem::path folder;
    ServicesStandIn services;
    StreamStandIn streams;
    MixRecorder mix;
    // Does not keep the radio alive: it reads as false once the object has been destroyed.
    Ref<Orvex::Radio> radio;
    int successes = 0;
    int failures = 0;
};
