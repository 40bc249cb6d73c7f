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
    Debug::SetEnabled(false);
    Debug::LogWarning("hidden");
    Debug::SetEnabled(true);
    Debug::RemoveListener(id);
    Debug::Log("after removal");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "one");
    EXPECT_EQ(seen[0].type, LogType::Log);
    EXPECT_EQ(seen[1].text, "[Store] broken");
    EXPECT_EQ(seen[1].type, LogType::Error);
    EXPECT_EQ(LogTypeName(LogType::Exception), "Exception");
}

TEST(Log, ListenerMayRemoveItselfWhileRaised) {
    int calls = 0;
    int id = 0;
    id = Debug::AddListener([&](const std::string&, const std::string&, LogType) {
        ++calls;
        Debug::RemoveListener(id);
    });
    Debug::Log("a");
    Debug::Log("b");
    EXPECT_EQ(calls, 1);
}

}  // namespace
