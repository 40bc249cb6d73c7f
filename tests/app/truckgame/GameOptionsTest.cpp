/*
 * Checks that a list of command-line arguments becomes the game's options, or is refused with a
 * message. Parse returns something that tests false on failure and puts the reason in the caller's
 * error string, so the tests look at the result before they use it.
 */
#include "GameOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(GameOptions, ReadsEveryOption) {
    std::string error;
    const auto options = GameOptions::Parse(
        {"--frames", "100", "--seconds", "2.5", "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--log"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frames, 100);
    EXPECT_EQ(options->seconds, 2.5);
    EXPECT_EQ(options->dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(options->assets, std::filesystem::path("/tmp/a"));
    EXPECT_TRUE(options->log);

    const auto none = GameOptions::Parse({}, error);
    ASSERT_TRUE(none);
    // Limits that were not given must both test false, which is how a run without an end is told
    // apart.
    EXPECT_FALSE(none->frames || none->seconds) << "no limit: run until interrupted";
}

TEST(GameOptions, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each error is a fragment to be found in the message, so the wording around it may change.
    // "10x" shows that digits followed by other text are refused, not cut short.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "whole number"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "10x"}, "whole number"},
        {{"--seconds", "nan"}, "number from 0"},
        {{"--seconds", "-2"}, "number from 0"},
        {{"--data-dir", ""}, "needs a folder"},
        {{"--assets"}, "--assets needs a value"},
        {{"--fly"}, "unknown option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::string error;
        EXPECT_FALSE(GameOptions::Parse(c.arguments, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
