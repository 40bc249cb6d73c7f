/*
 * Checks how settings are read by dotted key from JSON text, which source wins when several hold
 * the same key, and how a list of rules turns unsuitable values into messages. Settings is static
 * state shared by the tests, so overrides and environment variables set by one test are removed
 * before the next.
 */
#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // ASSERT rather than EXPECT: a fatal failure in SetUp keeps the test body from running on
    // settings that did not load.
    void SetUp() override {
        ASSERT_TRUE(Settings::LoadFromText(
            R"({"net": {"port": 13, "host": "time.example", "ratio": 0.5, "on": true}, "list": [1, 2]})"));
    }
    // Both sources outrank the loaded text and outlive a test, so a leftover net.host would change
    // what the next test reads.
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
    // The variable's name is the key in capitals behind TRUCKGAME_, with the dot as an underscore:
    // net.host becomes TRUCKGAME_NET_HOST.
    setenv("TRUCKGAME_NET_HOST", "env.example", 1);
    EXPECT_EQ(Settings::GetString("net.host"), "env.example");
    // The environment variable is still set here, so the result shows that an override outranks it
    // too.
    Settings::SetOverride("net.host", "127.0.0.1");
    EXPECT_EQ(Settings::GetString("net.host"), "127.0.0.1");
}

TEST_F(SettingsTest, RejectsTextThatIsNotAnObject) {
    EXPECT_FALSE(Settings::LoadFromText("[1,2"));
    EXPECT_EQ(Settings::GetInt("net.port"), 13) << "a failed load keeps the old settings";
}

TEST(SettingsCheck, ReportsEachValueThatAGetterWouldReadAsTheDefault) {
    ASSERT_TRUE(Settings::LoadFromText(R"({
        "game": {"frameRate": "sixty", "width": 0, "scale": 1.5, "on": "yes", "mode": "fast",
                 "salt": "short", "name": 7, "group": {"a": 1}, "fine": 60, "quoted": "60", "gone": null},
        "ok": {"ratio": 0.25, "flag": true, "mode": "slow", "salt": "0123456789abcdef", "port": 65535}
    })"));
    // Four game rules yield no message: fine is in range, quoted is a text that reads as a whole
    // number, and gone (null) and absent have no value to object to. The ok rules touch their
    // limits: 65535 is the upper bound itself, and the 16-byte salt meets a minimum and maximum of
    // 16.
    const std::vector<SettingRule> rules = {
        SettingRule::Integer("game.frameRate", 0, 1000),
        SettingRule::Integer("game.width", 1, 16384),
        SettingRule::Integer("game.scale", 1, 10),
        SettingRule::Flag("game.on"),
        SettingRule::Choice("game.mode", {"slow", "off"}),
        SettingRule::Text("game.salt", 16, 16),
        SettingRule::Text("game.name"),
        SettingRule::Integer("game.group", 0, 1),
        SettingRule::Integer("game.fine", 0, 1000),
        SettingRule::Integer("game.quoted", 0, 1000),
        SettingRule::Integer("game.gone", 0, 1),
        SettingRule::Integer("game.absent", 0, 1),
        SettingRule::Number("ok.ratio", 0, 1),
        SettingRule::Flag("ok.flag"),
        SettingRule::Choice("ok.mode", {"slow", "off"}),
        SettingRule::Text("ok.salt", 16, 16),
        SettingRule::Integer("ok.port", 1, 65535),
    };
    // The lists are compared element by element, so messages must come in the order of the rules.
    // 0 is below the minimum of 1, 1.5 is in range but not whole, and "short" has 5 bytes instead
    // of 16.
    const std::vector<std::string> expected = {
        "setting game.frameRate (in settings text) must be a whole number from 0 to 1000",
        "setting game.width (in settings text) must be a whole number from 1 to 16384",
        "setting game.scale (in settings text) must be a whole number from 1 to 10",
        "setting game.on (in settings text) must be true or false",
        "setting game.mode (in settings text) must be one of \"slow\", \"off\"",
        "setting game.salt (in settings text) must be a text of 16 bytes",
        "setting game.name (in settings text) must be a text",
        "setting game.group (in settings text) holds a group of settings where a whole number from 0 to 1 "
        "belongs",
    };
    EXPECT_EQ(Settings::Check(rules), expected);
}

TEST(SettingsCheck, NamesTheEnvironmentVariableOrOverrideAndNeverTheValue) {
    ASSERT_TRUE(Settings::LoadFromText(R"({"net": {"port": 13}})"));
    const std::vector<SettingRule> rules = {SettingRule::Integer("net.port", 1, 65535),
                                            SettingRule::Number("net.timeout", 0.5, 60)};
    // This text hides the file's valid 13. The whole message is compared below, so repeating the
    // value in it would fail the test.
    setenv("TRUCKGAME_NET_PORT", "secret-port-text", 1);
    // NaN can parse as a number but lies in no range. Comparing it with 0.5 and with 60 is false
    // both ways, so a check written only as "below minimum or above maximum" would let it pass.
    Settings::SetOverride("net.timeout", "nan");
    const auto problems = Settings::Check(rules);
    // Cleaned up before the assertion, because a failed ASSERT_EQ leaves the test at once and both
    // would stay set for later tests.
    unsetenv("TRUCKGAME_NET_PORT");
    Settings::ClearOverrides();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(
        problems[0],
        "setting net.port (the environment variable TRUCKGAME_NET_PORT) must be a whole number from 1 to "
        "65535");
    EXPECT_EQ(problems[1], "setting net.timeout (set for this run) must be a number from 0.5 to 60");
    EXPECT_TRUE(Settings::Check(rules).empty()) << "the file's own value is fine";
}

}  // namespace
