#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "game/SettingsMenuWindow.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/game/GameFixtures.h"

namespace Orvex {
namespace {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int DistanceTo(Pixel o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// The real "Start" scene in a window, with the settings window open over the menu.
class SettingsWindowDrawingTest : public StoreTest {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        StoreTest::SetUp();
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
        Settings::SetOverride("services.consent.answer", "decline");  // no consent form over the menu
        // Full resolution, so the window shows the screen pixel for pixel: the thin tab mark is not
        // blurred by a stretch.
        PlayerPrefs::SetFloat("RESOLUTION", 1.0f);
        SceneManager::LoadScene("Start");
        // The menu fades in from the transition cover (a second): let it finish.
        for (int i = 0; i < 90; ++i) Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "Start");
        // The first-run question would cover everything.
        if (const Ref<GameObject> popup = GameObject::Find("Orientation Popup")) popup->SetActive(false);
        manager = UIWindowManager::Instance();
        ASSERT_TRUE(manager);
        manager->EnableWindow("Settings");
        for (int i = 0; i < 3; ++i) Frame();
    }
    void TearDown() override {
        DesktopBackend::Stop();
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
        Screen::Reset();
    }

    void Read() { ASSERT_TRUE(DesktopBackend::ReadFrame(rgba, width, height)); }
    // The window pixel showing a point of the screen: the game draws at its set resolution, which
    // the window shows stretched to its own size.
    Pixel At(Vector2 screen) const {
        const float sx = float(width) / float(Screen::Width()), sy = float(height) / float(Screen::Height());
        const int x = std::clamp(int(screen.x * sx), 0, width - 1);
        const int y = std::clamp(int(screen.y * sy), 0, height - 1);
        const std::size_t i = (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The screen corners of the rectangle at the path (from a root, inactive objects included);
    // all at -1 when there is none.
    static std::array<Vector3, 4> CornersOf(const std::string& path) {
        const std::size_t slash = path.find('/');
        const Ref<GameObject> root = GameObject::Find("/" + path.substr(0, slash));
        const Ref<Transform> found =
            root ? root->transform()->Find(path.substr(slash + 1)) : Ref<Transform>();
        const auto* rect = dynamic_cast<const RectTransform*>(found.Get());
        if (rect == nullptr)
            return {Vector3(-1, -1, 0), Vector3(-1, -1, 0), Vector3(-1, -1, 0), Vector3(-1, -1, 0)};
        return rect->GetWorldCorners();
    }
    static Vector2 CentreOf(const std::string& path) {
        const std::array<Vector3, 4> corners = CornersOf(path);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }

    Ref<UIWindowManager> manager;
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

TEST_F(SettingsWindowDrawingTest, TheOpenTabIsMarkedAndTheWindowCoversTheMenu) {
    // A pixel up from the tab button's bottom edge, where the open tab's mark lies.
    const auto bottomOf = [](const std::string& tab) {
        const std::array<Vector3, 4> corners = CornersOf("Settings UI/Settings/SettingsP/Tabs/" + tab);
        return Vector2((corners[0].x + corners[2].x) * 0.5f, corners[0].y + 1.0f);
    };
    const Pixel accent{46, 115, 217};
    const auto markedTabs = [&] {
        std::vector<std::string> marked;
        for (const char* tab : {"Input", "Graphics", "Truck", "Gameplay", "Audio"})
            if (At(bottomOf(tab)).DistanceTo(accent) < 40) marked.push_back(tab);
        return marked;
    };
    Read();
    EXPECT_EQ(markedTabs(), std::vector<std::string>{"Input"}) << "the tab open at first";
    manager->GetWindow("Settings")->gameObject()->GetComponent<SettingsMenuWindow>()->OpenTab("Audio");
    Frame();
    Read();
    EXPECT_EQ(markedTabs(), std::vector<std::string>{"Audio"}) << "the mark follows the open tab";

    // The menu's reward buttons lie under the window: none of them shows through.
    const Pixel background{20, 23, 28};
    for (const char* button :
         {"Rewards UI/Menu Buttons/Daily Reward Button", "Rewards UI/Menu Buttons/Spin Wheel Button"}) {
        SCOPED_TRACE(button);
        const Vector2 centre = CentreOf(button);
        ASSERT_GE(centre.x, 0.0f) << "the menu has the button";
        EXPECT_LT(At(centre).DistanceTo(background), 6);
    }
}

}  // namespace
}  // namespace Orvex
