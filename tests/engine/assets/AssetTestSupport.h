/*
 * Each test gets its own folder and a reset engine. SetUp remembers the current assets folder
 * before pointing Folders at the new one, and TearDown resets the engine before it restores that
 * path and deletes the files.
 */
#pragma once
// A temporary assets folder with a few resources, a catalogue and scenes, and a fresh engine.
#include "engine/assets/AssetSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = Folders::Assets();
        // The process id and test name keep tests running in parallel processes out of each
        // other's files; a leftover folder of the same name is emptied first.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-assets-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Resources");
        std::filesystem::create_directories(folder / "scenes");
        Folders::SetAssets(folder);
        AssetSystem::Install();
        Engine::Reset();
    }
    void TearDown() override {
        Engine::Reset();
        Folders::SetAssets(previousAssets);
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& relative, const std::string& content) {
        const auto file = folder / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    std::filesystem::path folder;
    std::filesystem::path previousAssets;
};
