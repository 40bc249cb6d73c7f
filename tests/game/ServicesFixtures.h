#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/MainThread.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/ConsentInformation.h"
#include "engine/store/Settings.h"
#include "game/ServicesManager.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/game/GameFixtures.h"

namespace Orvex {

// A data folder of its own, a scene of a chosen name with the multiplayer library and the glue,
// and a fresh process state of the glue.
class ServicesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ServicesManager::ResetProcessState();
        ServicesManager::systemUserName = [this] { return osUserName; };
        Settings::SetOverride("services.reachability", "local");
        Settings::SetOverride("services.consent.answer", "accept");
    }
    void TearDown() override {
        Analytics::WaitForChecks();
        ServicesManager::ResetProcessState();
        ServicesManager::systemUserName = nullptr;
        Settings::ClearOverrides();
        StoreTest::TearDown();
    }

    // The scene, the multiplayer library and the glue (created in that order).
    void MakeScene(const std::string& sceneName) {
        SceneManager::SetActiveScene(SceneManager::CreateScene(sceneName));
        multiPlayer = GameObject::Create("MultiPlayer")->AddComponent<MP::MultiPlayer>();
        services = GameObject::Create("Services")->AddComponent<ServicesManager>();
    }
    // Frames until the analytics check and the queued main-thread answers have landed.
    void Settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            Analytics::WaitForChecks();
            Frame();
        }
    }
    std::vector<std::string> AnalyticsLines() const {
        std::ifstream in(folder / Analytics::FileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name) << text;
    }
    void StoreConsent(const std::string& answer) const {
        WriteFile(ConsentInformation::FileName, "{\"answer\": \"" + answer + "\"}");
    }

    std::string osUserName = "driver";
    Ref<MP::MultiPlayer> multiPlayer;
    Ref<ServicesManager> services;
};

}  // namespace Orvex
