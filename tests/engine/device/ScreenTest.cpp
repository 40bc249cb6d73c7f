/*
 * Drives the process-wide Screen state through its static calls and reads back the size,
 * orientation and safe area a game would see. The fixture clears setting overrides and resets
 * Screen around each test, so each one starts from the headless portrait default of 1080 by 2340.
 * The tests then feed what a device would report, such as a size, insets or a direction, mixed
 * with what a game would request. Steps inside a test build on the state left by the step before,
 * so their order matters.
 */
#include "engine/device/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

namespace {

class ScreenTest : public testing::Test {
protected:
    // Overrides are cleared before Reset because Screen takes its size settings up again on Reset;
    // a leftover device.screenWidth would otherwise shape the next test.
    void SetUp() override {
        Settings::ClearOverrides();
        Screen::Reset();
    }
    void TearDown() override {
        Settings::ClearOverrides();
        Screen::Reset();
    }
};

TEST_F(ScreenTest, HeadlessDefaultIsAPortraitPhone) {
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 2340);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_GT(Screen::Dpi(), 0.0f);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 2340));
    Settings::SetOverride("device.screenWidth", "1920");
    Settings::SetOverride("device.screenHeight", "1080");
    // Reset makes Screen take the overridden size. As 1920 is wider than 1080, the starting
    // orientation comes out as landscape.
    Screen::Reset();
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft) << "a wide screen starts in landscape";
}

TEST_F(ScreenTest, TurningBetweenFamiliesSwapsWidthAndHeight) {
    struct Step {
        ScreenOrientation to;
        int width, height;
    };
    // The expected sizes hold only in this order: from 1080 by 2340 the first step crosses
    // families and swaps, the second stays, the third crosses back and swaps again, the fourth
    // stays.
    const Step steps[] = {
        {ScreenOrientation::LandscapeLeft, 2340, 1080},
        {ScreenOrientation::LandscapeRight, 2340, 1080},  // same family: no swap
        {ScreenOrientation::PortraitUpsideDown, 1080, 2340},
        {ScreenOrientation::Portrait, 1080, 2340},
    };
    for (const auto& step : steps) {
        Screen::SetOrientation(step.to);
        EXPECT_EQ(Screen::Orientation(), step.to);
        EXPECT_EQ(Screen::Width(), step.width);
        EXPECT_EQ(Screen::Height(), step.height);
    }
}

TEST_F(ScreenTest, AutoRotationTurnsOnlyWithinTheAllowedDirections) {
    // What the orientation handler does for landscape: lock to the landscape family, then auto.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The flags are set while the orientation is still fixed to LandscapeLeft, so the screen
    // already stands in an allowed direction when auto-rotation begins and does not turn.
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    // The request and the result are kept apart: RequestedOrientation keeps AutoRotation, while
    // Orientation gives the direction in effect.
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    Screen::ReportDeviceOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft) << "portrait is not allowed";
    Screen::ReportDeviceOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Width(), 2340);
    // Forbidding the current direction turns the screen to an allowed one.
    Screen::SetAutorotateToPortrait(true);
    // Portrait is allowed before the landscape flags go, so one allowed direction always remains.
    // The screen stands in LandscapeRight, so the second of these calls forbids the current
    // direction, and Portrait is the only one left to turn to.
    Screen::SetAutorotateToLandscapeLeft(false);
    Screen::SetAutorotateToLandscapeRight(false);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 1080);
    // A fixed request ignores the device.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::ReportDeviceOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
}

TEST_F(ScreenTest, SetResolutionChecksItsSize) {
    EXPECT_TRUE(Screen::SetResolution(810, 1755, true));
    EXPECT_EQ(Screen::Width(), 810);
    EXPECT_EQ(Screen::Height(), 1755);
    EXPECT_TRUE(Screen::FullScreen());
    std::vector<std::string> errors;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // returns.
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(text);
    });
    // One bad dimension is enough for a refusal: 0 is too small here and 100000 too large. Each
    // refusal logs one error, hence the count of two.
    EXPECT_FALSE(Screen::SetResolution(0, 100, true));
    EXPECT_FALSE(Screen::SetResolution(100, 100000, false));
    Debug::RemoveListener(id);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Screen::Width(), 810) << "a refused size changes nothing";
}

// The game draws at the resolution it set; the window (or device) reporting its own size later does
// not undo it, and turning the screen turns it.
TEST_F(ScreenTest, ASetResolutionOutlastsReportedSizesAndTurns) {
    Screen::ReportSize(540, 1170, 96.0f);
    // Three quarters of the window: 540 * 0.75 = 405, and 1170 * 0.75 = 877.5, cut to 877.
    ASSERT_TRUE(Screen::SetResolution(405, 877, true));
    Screen::ReportSize(540, 1170, 96.0f);  // the window's size event after a resize or a turn
    EXPECT_EQ(Screen::Width(), 405);
    EXPECT_EQ(Screen::Height(), 877);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::Width(), 877);
    EXPECT_EQ(Screen::Height(), 405);
    Screen::ReportSize(1170, 540, 96.0f);
    EXPECT_EQ(Screen::Width(), 877);
    // Reset drops the set resolution as well, so the next reported size takes effect again.
    Screen::Reset();
    Screen::ReportSize(540, 1170, 96.0f);
    EXPECT_EQ(Screen::Width(), 540) << "without a set resolution the reported size is the screen's";
}

TEST_F(ScreenTest, SafeAreaIsInPixelsOfTheSetResolution) {
    Screen::ReportSize(1000, 2000, 400.0f);
    Screen::ReportSafeInsets(0, 0, 100, 50);
    ASSERT_TRUE(Screen::SetResolution(500, 1000, true));
    // Insets are reported in device pixels and scaled by 500 / 1000: the top 100 becomes 50 and
    // the bottom 50 becomes 25. The rectangle's y counts from the bottom, so it starts at 25 and
    // is 1000 - 75 = 925 high.
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 25, 500, 925));
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::SafeArea(), Rect(50, 0, 925, 500));
}

TEST_F(ScreenTest, SafeAreaInsetsTurnWithTheScreen) {
    Screen::ReportSafeInsets(0, 0, 100, 50);  // notch at the device's top, bar at its bottom
    // With y counted from the bottom, the area starts above the 50 pixel bar and is 2340 - 100 -
    // 50 = 2190 high.
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 50, 1080, 2190));
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::SafeArea(), Rect(100, 0, 2190, 1080)) << "the notch is on the left";
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    // Turned the other way, the bar's 50 pixels are on the left and the notch's 100 on the right;
    // the width stays 2190.
    EXPECT_EQ(Screen::SafeArea(), Rect(50, 0, 2190, 1080));
    Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    // Upside down, the notch is at the bottom of the picture, so y starts at 100.
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 100, 1080, 2190));
}

}  // namespace
