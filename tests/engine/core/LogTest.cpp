/*
 * Exercises the log through its public calls: a listener or captured standard error records what
 * each message turns into, and the expectations compare text and type. The enabled switch, the two
 * print switches and the listener list live in the log itself, not in a test, so a test that
 * changes them has to leave the log enabled and its listener removed. The listeners capture locals
 * by reference, which is a second reason to remove them before the test returns.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Captured {
    std::string text;
    LogType type;
};

TEST(Log, RaisesMessagesWithTypeAndHonoursTheSwitch) {
    std::vector<Captured> seen;
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        seen.push_back({text, type});
    });
    Debug::Log("one");
    Log::Error("Store", "broken");
    // The warning falls inside the switched-off stretch and the last message comes after the
    // removal, so two of the four messages reach the listener.
    Debug::SetEnabled(false);
    Debug::LogWarning("hidden");
    Debug::SetEnabled(true);
    Debug::RemoveListener(id);
    Debug::Log("after removal");

    // Asserts instead of expecting, because the lines below index the first two entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "one");
    EXPECT_EQ(seen[0].type, LogType::Log);
    EXPECT_EQ(seen[1].text, "[Store] broken");
    EXPECT_EQ(seen[1].type, LogType::Error);
    EXPECT_EQ(LogTypeName(LogType::Exception), "Exception");
}

TEST(Log, ListenerMayRemoveItselfWhileRaised) {
    int calls = 0;
    // Declared ahead of the lambda, which reads it by reference: the value is filled in when
    // AddListener returns and is needed when the first message is raised.
    int id = 0;
    id = Debug::AddListener([&](const std::string&, const std::string&, LogType) {
        ++calls;
        Debug::RemoveListener(id);
    });
    Debug::Log("a");
    Debug::Log("b");
    EXPECT_EQ(calls, 1);
}

// Counts how often the log turned it into text.
struct CountedArgument {
    // A pointer, so that the const ToString and any copy of the argument still count into the
    // test's own variable.
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};

TEST(Log, FormatsTaggedMessagesWithInvariantArguments) {
    std::vector<Captured> seen;
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        seen.push_back({text, type});
    });
    Log::Error("Settings", "{0}: not valid JSON", std::string("settings.json"));
    // A plain 1500 stays ungrouped, N0 turns 123456 into 123,456, and 1.25 with one decimal gives
    // 1.3, so this half is rounded up.
    Log::Warning("Loader", "{0} of {1:N0} bytes read, {2:0.0} %", 1500, 123456, 1.25f);
    Log::Info("Scene", "{1}/{0}", "Child", "Root");
    Log::Info("Scene", "{0} kept as written");  // no arguments: the text is not a format
    int calls = 0;
    Debug::SetEnabled(false);
    // Would raise the counter to 1 if the arguments were turned into text before the switch was
    // looked at.
    Log::Error("Quiet", "{0}", CountedArgument{&calls});
    Debug::SetEnabled(true);
    Debug::RemoveListener(id);

    const Captured expected[] = {
        {"[Settings] settings.json: not valid JSON", LogType::Error},
        {"[Loader] 1500 of 123,456 bytes read, 1.3 %", LogType::Warning},
        {"[Scene] Root/Child", LogType::Log},
        {"[Scene] {0} kept as written", LogType::Log},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text);
        EXPECT_EQ(seen[i].type, expected[i].type) << expected[i].text;
    }
    EXPECT_EQ(calls, 0) << "a switched-off log formats nothing";
}

}  // namespace

namespace {

// The game's terminal: problems reach standard error whatever the switch, once each; plain lines only
// while the log is on and printed.
TEST(Log, ProblemsReachStandardErrorWhateverTheSwitch) {
    int raised = 0;
    const int id = Debug::AddListener([&](const std::string&, const std::string&, LogType) { ++raised; });
    Debug::SetPrintProblemsToConsole(true);

    Debug::SetEnabled(false);
    // googletest allows one stderr capture at a time, so each CaptureStderr is closed by
    // GetCapturedStderr before the next begins.
    testing::internal::CaptureStderr();
    Debug::Log("quiet line");
    Log::Warning("World", "render scale {0} is out of range", 7.5f);
    Debug::LogError("broken wheel colour");
    Debug::LogException("thrown");
    const std::string switchedOff = testing::internal::GetCapturedStderr();
    EXPECT_EQ(raised, 0) << "the switch still mutes the message event (the overlay)";
    EXPECT_EQ(switchedOff,
              "Warning: [World] render scale 7.5 is out of range\n"
              "Error: broken wheel colour\n"
              "Exception: thrown\n");

    Debug::SetEnabled(true);
    Debug::SetPrintToConsole(true);
    testing::internal::CaptureStderr();
    Debug::Log("line");
    Debug::LogError("once");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Log: line\nError: once\n") << "a problem is printed once, not by both switches";
    // The muted stretch added nothing, so the two calls are "line" and "once".
    EXPECT_EQ(raised, 2);

    Debug::SetPrintToConsole(false);
    Debug::SetPrintProblemsToConsole(false);
    Debug::SetEnabled(false);
    testing::internal::CaptureStderr();
    Debug::LogError("muted");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "without the problem switch the log is silent";
    Debug::SetEnabled(true);
    Debug::RemoveListener(id);
}

}  // namespace
