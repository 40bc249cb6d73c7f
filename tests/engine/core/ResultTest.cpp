/*
 * Checks a return type that holds either a value or the text of a failure. Results are made
 * through Success or Failure and then asked with Ok, after which either Value or Error is the side
 * to read. ValueOr gives a fallback for the failed case, and a void result carries no value at
 * all.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Empty text becomes a Failure; std::stoi throws on text without a number, and that exception
// would pass straight through to the caller.
Result<int> ParsePort(const std::string& text) {
    if (text.empty()) return Result<int>::Failure("empty port");
    return Result<int>::Success(std::stoi(text));
}

TEST(Result, HoldsEitherAValueOrTheReason) {
    const Result<int> port = ParsePort("8080");
    ASSERT_TRUE(port.Ok());
    EXPECT_TRUE(static_cast<bool>(port));
    EXPECT_EQ(port.Value(), 8080);
    EXPECT_EQ(port.ValueOr(1), 8080);
    EXPECT_TRUE(port.Error().empty());

    const Result<int> missing = ParsePort("");
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(static_cast<bool>(missing));
    EXPECT_EQ(missing.Error(), "empty port");
    EXPECT_EQ(missing.ValueOr(1), 1);
}

TEST(Result, TextValuesStayApartFromTheirError) {
    // A text value and an error text have the same type; each side must still read as itself.
    const auto value = Result<std::string>::Success("payload");
    // Uses the same text as the success above, so only the recorded outcome can tell the two
    // apart.
    const auto failed = Result<std::string>::Failure("payload");
    EXPECT_TRUE(value.Ok());
    EXPECT_EQ(value.Value(), "payload");
    EXPECT_TRUE(value.Error().empty());
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Error(), "payload");
    EXPECT_EQ(failed.ValueOr("fallback"), "fallback");
}

TEST(Result, MovesOutValuesThatCannotBeCopied) {
    auto made = Result<std::unique_ptr<int>>::Success(std::make_unique<int>(7));
    // The move is needed because a unique_ptr cannot be copied: Value hands over ownership, and
    // made should not be read for its value afterwards.
    const std::unique_ptr<int> taken = std::move(made).Value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
    EXPECT_EQ(*Result<std::unique_ptr<int>>::Success(std::make_unique<int>(3)).ValueOr(nullptr), 3);
}

TEST(Result, VoidResultsCarryOnlyTheOutcome) {
    const Result<void> done = Result<void>::Success();
    const Result<void> refused = Result<void>::Failure("disk full");
    EXPECT_TRUE(done.Ok());
    EXPECT_TRUE(done.Error().empty());
    EXPECT_FALSE(refused.Ok());
    EXPECT_FALSE(static_cast<bool>(refused));
    EXPECT_EQ(refused.Error(), "disk full");
}

}  // namespace
