/*
 * Checks what the program reports about its machine and about itself: memory, names, sensors,
 * system language, quit state and frame rate. Memory parsing is tested on fixed text, the other
 * machine facts only loosely, since they differ between machines. No fixture cleans up here, so a
 * test that changes sensor flags, LC_ALL or Application state puts it back before it ends.
 */
#include "engine/device/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/device/Application.h"

namespace {

TEST(SystemInfo, ReadsMemoryInMegabytesFromMemInfo) {
    // The kB figure is divided by 1024 and cut to a whole number: 16318976 / 1024 = 15936.5 gives
    // 15936.
    EXPECT_EQ(SystemInfo::ParseMemInfoMegabytes("MemTotal:       16318976 kB\nMemFree: 1 kB\n"), 15936);
    // MemTotal is found on a later line too, and without a newline at the end.
    EXPECT_EQ(SystemInfo::ParseMemInfoMegabytes("MemFree: 10 kB\nMemTotal: 2048 kB"), 2);
    EXPECT_FALSE(SystemInfo::ParseMemInfoMegabytes("MemFree: 10 kB\n").has_value());
    EXPECT_FALSE(SystemInfo::ParseMemInfoMegabytes("MemTotal: lots\n").has_value());
    EXPECT_FALSE(SystemInfo::ParseMemInfoMegabytes("MemTotal: 5 MB\n").has_value());
    EXPECT_GT(SystemInfo::SystemMemorySize(), 0) << "this machine has memory";
}

TEST(SystemInfo, NamesTheUserAndTheMachine) {
    EXPECT_FALSE(SystemInfo::UserName().empty());
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    EXPECT_FALSE(SystemInfo::DeviceName().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(SystemInfo::OperatingSystem().rfind("Linux", 0), 0u);
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
    EXPECT_FALSE(SystemInfo::SupportsGyroscope()) << "a desktop has no tilt sensors until reported";
    SystemInfo::ReportSensors(true, true);
    EXPECT_TRUE(SystemInfo::SupportsGyroscope());
    SystemInfo::ReportSensors(false, false);
}

TEST(Application, ReadsTheSystemLanguageFromTheLocale) {
    const char* old = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the text getenv pointed to; afterwards the old pointer
    // serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    const Case cases[] = {{"de_DE.UTF-8", SystemLanguage::German},
                          {"pt_BR", SystemLanguage::Portuguese},
                          {"C.UTF-8", SystemLanguage::English},
                          {"tr", SystemLanguage::Turkish},
                          {"xx_YY", SystemLanguage::Unknown}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(Application::GetSystemLanguage(), c.language) << c.locale;
    }
    EXPECT_EQ(Application::SystemLanguageName(SystemLanguage::German), "German");
    // A variable that was not set before is removed, not left behind as an empty one.
    if (old) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST(Application, QuitIsRecordedAndFrameRateKept) {
    Application::Reset();
    EXPECT_FALSE(Application::QuitRequested());
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::PlatformName(), "LinuxPlayer");
    EXPECT_FALSE(Application::IsMobilePlatform());
    EXPECT_FALSE(Application::ProductName().empty());
    Application::Reset();
}

}  // namespace
