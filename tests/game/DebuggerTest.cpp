/*
 * Checks an on-screen log: messages sent through Debug enter a bounded queue, and on each frame
 * the overlay draws the newest ones that fit as one text area. The queue and the drawing are
 * tested apart, the first through Entries and the second through GUI::Areas. A frame must run
 * after a message, or after a new screen size, before the areas show it. The last tests cover the
 * game manager, whose developer mode decides whether messages reach the queue.
 */
#include "game/Debugger.h"

#include "engine/device/Screen.h"
#include "engine/store/Settings.h"
#include "engine/ui/GUI.h"
#include "engine/ui/TextMetrics.h"
#include "tests/game/ConsoleFixtures.h"

namespace Orvex {
namespace {

class DebuggerTest : public StoreTest {
protected:
    void TearDown() override {
        // The log switch and its override are global, so they are restored even for tests that
        // don't touch them.
        GameManager::SetLogSwitchOverridden(false);
        Debug::SetEnabled(true);
        StoreTest::TearDown();
    }
    static Ref<Debugger> MakeDebugger() { return GameObject::Create("Debugger")->AddComponent<Debugger>(); }
    // The flag is set while the object is inactive, so the manager already has it when activation
    // decides about the log.
    static void MakeManager(bool developerMode) {
        auto object = GameObject::Create("GameManager");
        object->SetActive(false);
        object->AddComponent<GameManager>()->developerMode = developerMode;
        object->SetActive(true);
    }
};

TEST_F(DebuggerTest, SixteenMessagesKeepTheLastFifteen) {
    const auto debugger = MakeDebugger();
    // Sixteen messages numbered 0 to 15 go into a queue of fifteen, so number 0 is the one that
    // drops out.
    for (int i = 0; i < 16; ++i) Debug::Log("message " + std::to_string(i));
    const std::vector<std::string> entries = debugger->Entries();
    ASSERT_EQ(entries.size(), 15u);
    EXPECT_EQ(entries.front(), "[Log] : message 1");
    EXPECT_EQ(entries.back(), "[Log] : message 15");
    // The new size applies to a queue that is already full: of messages 1 to 15 and "last", only
    // 14, 15 and "last" remain.
    debugger->qsize = 3;
    Frame();
    Debug::Log("last");
    EXPECT_EQ(debugger->Entries(),
              (std::vector<std::string>{"[Log] : message 14", "[Log] : message 15", "[Log] : last"}))
        << "a smaller size keeps the newest";
}

TEST_F(DebuggerTest, EntriesNameTheirTypeAndAnExceptionAddsItsStack) {
    const auto debugger = MakeDebugger();
    Debug::LogWarning("low fuel");
    Debug::LogError("no road");
    // Called directly to pass a known stack text, which becomes an entry of its own. Two plain
    // messages plus these two make four entries, and the logged exception below raises that to
    // six.
    debugger->HandleLog("boom", "at Truck.Update", LogType::Exception);
    EXPECT_EQ(debugger->Entries(), (std::vector<std::string>{"[Warning] : low fuel", "[Error] : no road",
                                                             "[Exception] : boom", "at Truck.Update"}));
    Debug::LogException("crash");
    EXPECT_EQ(debugger->Entries().size(), 6u) << "an exception from the log is two entries too";
}

TEST_F(DebuggerTest, TheAreaIsAQuarterInAndATenthOfTheWidthDown) {
    // With 1920 x 1080, the left edge is 1920 / 4 = 480 and the width is half the screen, 960. The
    // top is a tenth of the width, 192, and not of the height; the area is 1080 / 4 = 270 high and
    // ends at 462.
    Screen::ReportSize(1920, 1080, 96.0f);
    const auto debugger = MakeDebugger();
    Debug::Log("one");
    Debug::Log("two");
    Frame();
    ASSERT_EQ(GUI::Areas().size(), 1u);
    const GUI::Area& area = GUI::Areas()[0];
    EXPECT_FLOAT_EQ(area.rect.XMin(), 480.0f);
    EXPECT_FLOAT_EQ(area.rect.XMax(), 1440.0f);
    EXPECT_FLOAT_EQ(area.rect.YMin(), 192.0f);
    EXPECT_FLOAT_EQ(area.rect.YMax(), 462.0f);
    // Every entry is preceded by a line break, so the text begins with an empty line.
    EXPECT_EQ(area.text, "\n[Log] : one\n[Log] : two");
    debugger->SetEnabled(false);
    Debug::Log("three");
    Frame();
    EXPECT_TRUE(GUI::Areas().empty()) << "a disabled overlay draws nothing";
    EXPECT_EQ(debugger->Entries().size(), 2u) << "and hears nothing";
}

// In a small window the area holds fewer lines than the queue: the newest stay in view.
TEST_F(DebuggerTest, ASmallWindowShowsTheNewestLinesThatFit) {
    // The height is 585 / 4 = 146.25, and 8 px of padding leave 138.25. At 16 x 1.2 = 19.2 px a
    // line, seven lines take 134.4 px and an eighth would not fit.
    Screen::ReportSize(540, 585, 96.0f);  // an area of 270 x 146 px: about seven lines of 16 px text
    const auto debugger = MakeDebugger();
    for (int i = 0; i < 15; ++i) Debug::Log("message " + std::to_string(i));
    Frame();
    ASSERT_EQ(GUI::Areas().size(), 1u);
    const GUI::Area& area = GUI::Areas()[0];
    EXPECT_TRUE(area.text.ends_with("[Log] : message 14")) << area.text;
    EXPECT_EQ(area.text.find("message 0\n"), std::string::npos) << "the oldest make room";
    // The text is measured at the area's inner width, so a message that wraps counts with all its
    // lines.
    const float lines = TextMetrics::Measure(area.text, 16.0f, 1.0f, area.rect.width - 8.0f).height;
    EXPECT_LE(lines, area.rect.height - 8.0f) << area.text;
    // A lower limit of two lines' slack, 38.4 px, catches an overlay that drops more messages than
    // it has to.
    EXPECT_GE(lines, area.rect.height - 8.0f - 2.0f * 16.0f * 1.2f) << "no room is left unused";
    EXPECT_EQ(debugger->Entries().size(), 15u) << "the queue still keeps all fifteen";

    // A quarter of 2340 is 585 px, while fifteen messages and the leading empty line need 16 x
    // 19.2 = 307.2 px.
    Screen::ReportSize(1080, 2340, 96.0f);  // the phone's own screen: room for all fifteen
    Frame();
    EXPECT_TRUE(GUI::Areas()[0].text.starts_with("\n[Log] : message 0\n")) << "a large window shows them all";
}

TEST_F(DebuggerTest, OutsideDeveloperModeTheLogIsOffAndTheOverlayEmpty) {
    // The override must be off here, or the manager would leave the log alone and both cases would
    // look the same.
    GameManager::SetLogSwitchOverridden(false);
    for (const bool developerMode : {false, true}) {
        SCOPED_TRACE(developerMode);
        // Removes the manager and the overlay of the previous round, so exactly one area is drawn
        // in each.
        Engine::Reset();
        MakeManager(developerMode);
        MakeDebugger();
        Debug::Log("hello");
        Frame();
        ASSERT_EQ(GUI::Areas().size(), 1u);
        // An empty queue still draws its area, with a lone line break as its text.
        EXPECT_EQ(GUI::Areas()[0].text, developerMode ? "\n[Log] : hello" : "\n");
    }
}

TEST_F(DebuggerTest, TheDeveloperSettingTurnsDeveloperModeOn) {
    GameManager::SetLogSwitchOverridden(false);
    Settings::SetOverride("game.developerMode", "true");
    MakeManager(false);
    // Clearing the override right after the manager is made shows that the setting is read during
    // its creation and not again for each message.
    Settings::ClearOverrides();
    const auto debugger = MakeDebugger();
    Debug::Log("hello");
    EXPECT_EQ(debugger->Entries(), (std::vector<std::string>{"[Log] : hello"}));
}

}  // namespace
}  // namespace Orvex
