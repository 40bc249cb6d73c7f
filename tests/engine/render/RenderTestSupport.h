/*
 * Base fixture that resets the engine around each test and lets tests step its clock.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

// A fresh engine per test; collects the warnings and errors logged meanwhile.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before the listener is added keeps the reset's own messages out of problems.
        Engine::Reset();
        listener = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) problems.push_back(text);
        });
    }
    void TearDown() override {
        // The listener captures this, so it must be removed before the fixture is destroyed.
        Debug::RemoveListener(listener);
        Engine::Reset();
    }
    static void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) Engine::Tick(seconds);
    }

    std::vector<std::string> problems;
    int listener = 0;
};
