/*
 * Loads the real "Start" and "World" scenes and checks that a chosen orientation gets from a click
 * into the preferences, the window manager and the screen size. The fixture points the asset
 * system at the source tree, installs overrides that keep the scenes quiet, and puts them back
 * after each test. The first test clicks through popup and dialog and then simulates a second
 * launch. The second stores the choice beforehand and asks the handler in "World" to apply it.
 * Screen sizes are read only after 0.6 seconds of frames.
 */
#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/OrientationHandler.h"
#include "foundation/UIManager.h"
#include "game/GameManager.h"
#include "game/QualityAdaption.h"
#include "tests/foundation/WidgetFixture.h"

using namespace Orvex;

namespace {

// The game's scenes under assets/, loaded by name as the game loads them.
class OrientationScenesTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RegisterGameTypes();
        // The old folder is read before it is replaced, because TearDown needs it to undo the
        // change for tests that run later in the same process.
        previousAssets = Folders::Assets();
        Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);  // the world's game manager would switch the log off
        Settings::SetOverride("services.consent.answer", "decline");  // no consent form over the popup
    }
    void TearDown() override {
        Settings::ClearOverrides();
        GameManager::SetLogSwitchOverridden(false);
        WidgetTest::TearDown();
        Folders::SetAssets(previousAssets);
    }
    // An ASSERT in a helper leaves only the helper, so a test goes on after a failed load and its
    // own checks must cope with that.
    void LoadScene(const std::string& scene) {
        SceneManager::LoadScene(scene);
        Frame();
        Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
    }
    // The path must lead to an object with a RectTransform: the component is dereferenced
    // unchecked, and only the object itself is asserted.
    void ClickOn(const std::string& path) {
        const Ref<GameObject> object = FindAny(path);
        ASSERT_TRUE(object) << path;
        finger.ClickOn(*object->GetComponent<RectTransform>());
    }
    // Errors that name the orientation objects.
    std::vector<std::string> OurErrors() const {
        // A line is added once for each name it contains, so an error with both "Screen" and
        // "Orientation" appears twice. The tests therefore compare the result with an empty list
        // and don't count entries.
        std::vector<std::string> found;
        for (const std::string& line : log.errors)
            for (const char* name : {"Orientation", "EventSystem", "Screen"})
                if (line.find(name) != std::string::npos) found.push_back(line);
        return found;
    }

    std::filesystem::path previousAssets;
};

}  // namespace

TEST_F(OrientationScenesTest, TheFirstStartAsksAndAClickedLandscapeIsApplied) {
    LoadScene("Start");
    ASSERT_TRUE(OrientationHandler::Instance());
    EXPECT_TRUE(Active("Orientation Popup/Panel"));

    ClickOn("Orientation Popup/Panel/Landscape");
    const Ref<NewConsentWindow> dialog = FindObjectOfType<NewConsentWindow>();
    ASSERT_TRUE(dialog) << "the dialog opened from a real click";
    // The dialog's object name is read at run time and put into the path, so the click doesn't
    // depend on what the window is called once it has been created.
    ClickOn("UIManager/Consent Canvas/" + dialog->name() + "/ConsentP/Panel/Buttons/Button0");  // "Yes"
    EXPECT_EQ(Prefs::Orientation(), 2);
    EXPECT_FALSE(Active("Orientation Popup/Panel"));
    EXPECT_EQ(UIManager::Instance()->currentOrientation, UIWindowOrientation::Landscape);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    RunFor(0.6f);
    EXPECT_EQ(Screen::Width(), 1755);
    EXPECT_EQ(Screen::Height(), 810);
    EXPECT_EQ(OurErrors(), std::vector<std::string>{});

    // The stored answer has to outlive the reset: the popup stays closed in the second "Start"
    // because the preference is already 2.
    Engine::Reset();  // the next launch
    LoadScene("Start");
    EXPECT_FALSE(Active("Orientation Popup/Panel"));
}

TEST_F(OrientationScenesTest, TheWorldsHandlerAppliesTheStoredOrientation) {
    Prefs::SetOrientation(2);
    // A returning player: the truck that spawns with "World" picks no first-run quality preset, so
    // the stored resolution stays the one the handler scales the screen by.
    PlayerPrefs::SetInt(QualityAdaption::FirstRunKey, 1);
    LoadScene("World");
    const Ref<OrientationHandler> handler = OrientationHandler::Instance();
    ASSERT_TRUE(handler);
    // The handler is asked explicitly here, since no click in this test would trigger the change.
    handler->UpdateOrientation();
    Frame();
    EXPECT_EQ(UIManager::Instance()->currentOrientation, UIWindowOrientation::Landscape);
    RunFor(0.6f);
    EXPECT_EQ(Screen::Width(), 1755);
    EXPECT_EQ(OurErrors(), std::vector<std::string>{});
}
