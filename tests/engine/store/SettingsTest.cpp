#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Settings::LoadFromText(
            R"({"net": {"port": 13, "host": "time.example", "ratio": 0.5, "on": true}, "list": [1, 2]})"));
    }
    void TearDown() override {
        Settings::ClearOverrides();
        unsetenv("TRUCKGAME_NET_HOST");
    }
};

TEST_F(SettingsTest, ReadsDottedKeysWithTypesAndDefaults) {
    EXPECT_EQ(Settings::GetInt("net.port", 0), 13);
    EXPECT_EQ(Settings::GetString("net.host"), "time.example");
    EXPECT_DOUBLE_EQ(Settings::GetDouble("net.ratio"), 0.5);
    EXPECT_TRUE(Settings::GetBool("net.on"));
    EXPECT_EQ(Settings::GetInt("net.missing", 7), 7);
    EXPECT_EQ(Settings::GetInt("net.host", 9), 9) << "a text that is not a number reads as the default";
    EXPECT_FALSE(Settings::Has("net")) << "an object is not a value";
}

TEST_F(SettingsTest, EnvironmentAndOverridesWinOverTheFile) {
    setenv("TRUCKGAME_NET_HOST", "env.example", 1);
    EXPECT_EQ(Settings::GetString("net.host"), "env.example");
    Settings::SetOverride("net.host", "127.0.0.1");
    EXPECT_EQ(Settings::GetString("net.host"), "127.0.0.1");
}

TEST_F(SettingsTest, RejectsTextThatIsNotAnObject) {
    EXPECT_FALSE(Settings::LoadFromText("[1,2"));
    EXPECT_EQ(Settings::GetInt("net.port"), 13) << "a failed load keeps the old settings";
}

}  // namespace
