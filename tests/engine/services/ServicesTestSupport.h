/*
 * Shared support for the service tests: a fixture that gives each test its own temporary folder
 * and collects logged warnings and errors, and a helper that runs main-thread work until a
 * condition holds. Settings, folders, log listeners and the main-thread queue are process-wide, so
 * the fixture clears the queue on both sides of a test and removes its listener and overrides at
 * the end.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/MainThread.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

// Runs the main-thread queue until done() holds or the guard time passes; returns done().
template <class Done>
bool PumpUntil(Done done, double guardSeconds = 5.0) {
    // The steady clock keeps the guard time independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so that a condition met by the last drain still counts when the guard time
    // has run out. `done` must therefore bear repeated calls.
    return done();
}

// A fresh data folder per test, settings overrides cleared afterwards, and the log's warnings and
// errors recorded.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-services-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string. On failure `root` stays
        // empty, which the destructor tests before deleting.
        if (::mkdtemp(pattern.data())) root = pattern;
        Folders::SetPersistentData(root / "data");
        MainThread::Clear();
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Warning || type == LogType::Error) problems.push_back(text);
        });
    }
    ~ServicesTest() override {
        // The listener captures `this`, so it has to go before the members it writes to.
        Debug::RemoveListener(logId);
        Settings::ClearOverrides();
        MainThread::Clear();
        // With an error code, a failed deletion does not throw out of the destructor.
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path Data() const { return root / "data"; }
    bool Logged(const std::string& needle) const {
        for (const auto& line : problems) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }

    // The contents of the copies set aside of a damaged file of the data folder, sorted.
    std::vector<std::string> DamagedCopies(const std::string& fileName) const {
        std::vector<std::string> contents;
        std::error_code ignored;
        // With the error code, a data folder that does not exist gives an empty result instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(Data(), ignored)) {
            if (!entry.path().filename().string().starts_with(fileName + ".damaged-")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Directory order is unspecified; sorting lets tests compare with a fixed list.
        std::sort(contents.begin(), contents.end());
        return contents;
    }
    void WriteData(const std::string& fileName, const std::string& content) const {
        // The constructor names the data folder without creating it.
        std::filesystem::create_directories(Data());
        std::ofstream(Data() / fileName, std::ios::binary) << content;
    }

    std::filesystem::path root;
    std::vector<std::string> problems;

private:
    int logId = 0;
};
