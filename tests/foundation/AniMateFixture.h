#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "foundation/AniMate.h"

namespace Orvex {

// A fresh engine per test with a fixed frame time of 0.25 s (exact in binary, so progress
// values compare exactly) and the plain log lines recorded.
class AniMateTest : public ::testing::Test {
protected:
    static constexpr float FrameSeconds = 0.25f;

    void SetUp() override {
        Engine::Reset();
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            (type == LogType::Log ? logs : errors).push_back(text);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(logId);
        Engine::Reset();
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) Engine::Tick(FrameSeconds);
    }

    // Writes every callback of the tween to `trace`: "start", "u" (update), "p<value>",
    // "complete".
    void Record(const std::shared_ptr<AniMate>& tween) {
        tween->OnStart += [this] { trace.push_back("start"); };
        tween->OnUpdate += [this] { trace.push_back("u"); };
        tween->OnProgressing += [this](float p) { trace.push_back("p" + Invariant::ToString(p)); };
        tween->OnComplete += [this] { trace.push_back("complete"); };
    }
    // The trace so far as one line ("-" when empty), then cleared.
    std::string Take() {
        std::string line;
        for (const auto& item : trace) line += (line.empty() ? "" : " ") + item;
        trace.clear();
        return line.empty() ? "-" : line;
    }
    // The trace so far, then that of each of `count` frames, separated by " | ".
    std::string RunFrames(int count) {
        std::string line = Take();
        for (int i = 0; i < count; ++i) {
            Frames();
            line += " | " + Take();
        }
        return line;
    }

    std::vector<std::string> trace;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    int logId = 0;
};

}  // namespace Orvex
