// The radio and its panel as the game's "World" scene holds them.
#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "garage/RadioCountriesDropdown.h"
#include "tests/garage/RadioFixture.h"

namespace {
using Orvex::Radio;

class RadioSceneTest : public RadioTest {
protected:
    // The game manager of "World" switches the engine log off outside developer mode.
    void TearDown() override {
        // The log is switched on again last, once the engine and with it the scene's manager have
        // been reset. The switch is shared by the process, so later tests depend on it.
        RadioTest::TearDown();
        Debug::SetEnabled(true);
    }
    template <class T>
    static Ref<T> Panel(const std::string& path) {
        // Panel<Text>("Station") looks for "/Radio HUD/Radio Panel/Station". A missing root, child
        // or component gives an empty reference, so a test should assert the result before using
        // it.
        const Ref<GameObject> hud = GameObject::Find("/Radio HUD");
        const Ref<Transform> child = hud ? hud->transform()->Find("Radio Panel/" + path) : Ref<Transform>();
        return child ? child->gameObject()->GetComponent<T>() : Ref<T>();
    }
};

TEST_F(RadioSceneTest, ThePanelPlaysChangesAndShowsTheStationOfTheWorldsRadio) {
    // Assets and game types have to be in place before LoadScene, which builds the scene's objects
    // from them.
    AssetSystem::Install();
    RegisterGameTypes();
    SceneManager::LoadScene("World");
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "World"; }, 2.0));
    // Puts the scene's own radio into the fixture's member. Calling Initialise would add a second
    // one.
    radio = Radio::Instance();
    ASSERT_TRUE(radio) << "\"World\" has no radio";
    ASSERT_TRUE(RunUntil([&] { return radio->initialized && !radio->loading; }));
    const Ref<Text> station = Panel<Text>("Station");
    ASSERT_TRUE(station);
    EXPECT_EQ(station->text(), "No station");

    const Ref<Button> play = Panel<Button>("Play");
    ASSERT_TRUE(play);
    // Raising the button's event in place of calling Play runs the listeners set up with the
    // scene, so the wiring is tested as well.
    play->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return radio->playing && !radio->loading; }));
    EXPECT_EQ(station->text(), "Alpha") << "the panel follows OnLoadSuccess";

    Panel<Button>("Next")->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return radio->playing && !radio->busy; }));
    EXPECT_EQ(station->text(), "Bravo");

    const Ref<Slider> volume = Panel<Slider>("Volume");
    ASSERT_TRUE(volume);
    // The slider is moved while a station plays, because GetVolume reads 0 without a channel.
    volume->SetValue(0.25f);
    EXPECT_EQ(radio->GetVolume(), 0.25f);

    const Ref<Orvex::RadioCountriesDropdown> countries = Panel<Orvex::RadioCountriesDropdown>("Countries");
    ASSERT_TRUE(countries);
    ASSERT_TRUE(RunUntil([&] { return !countries->countryCodes.empty(); }));
    EXPECT_EQ(countries->dropdown->options.size(), 3u);

    Panel<Button>("Stop")->onClick.Invoke();
    // Leaves 0.2 s for the sound to end before the last 0.1 s is measured.
    mix.Run(0.3);
    EXPECT_FALSE(radio->playing);
    EXPECT_LT(mix.LastDecibels(0.1), -90.0);
}

}  // namespace
