// The player's own stations and the country drop-down.
#include "engine/ui/Dropdown.h"
#include "garage/RadioCountriesDropdown.h"
#include "tests/garage/RadioFixture.h"

namespace {
using Orvex::Radio;

// Follows three entries, two of them sharing a name, from memory to the stored text, through a
// restart and back into a list. The stored text is compared with WriteStations of the list in
// memory, so a change that is not saved before the call returns shows up here.
TEST_F(RadioTest, TheCustomListIsStoredIndentedAndReadBackInAnyLayout) {
    ASSERT_TRUE(Initialise());
    radio->AddCustomStation("Mine", streams.Url("/tone/660.mp3"), "http://icon/", 3);
    radio->AddCustomStation("Also mine", streams.Url("/tone/880.mp3"), "", 0);
    radio->AddCustomStation("Mine", "http://second/", "", 0);
    // The list is Mine, Also mine, Mine at this point. Taking out the first Mine leaves Also mine,
    // Mine, the order expected after the restart, and the unknown name on the next line must
    // change nothing.
    radio->RemoveCustomStation("Mine");  // the first of that name
    radio->RemoveCustomStation("Not there");
    const std::string stored = PlayerPrefs::GetString(Radio::CustomStationsKey);
    EXPECT_EQ(stored, Radio::WriteStations(radio->customStations));
    EXPECT_NE(stored.find("\n  {\n    \"name\": \"Also mine\",\n    \"url_resolved\": "), std::string::npos)
        << stored;
    EXPECT_NE(stored.find("\"codec\": null,\n    \"votes\": 0"), std::string::npos)
        << "added by hand: no codec";

    // A new process reads it back, in custom mode, and plays from it.
    Restart();
    // Both keys have to be in the store before Initialise, because the radio takes its mode and
    // its position from them while it starts. Mode 1 must come out as CustomRadio, and "Mine" now
    // stands at position 1.
    PlayerPrefs::SetInt(Radio::ModeKey, 1);
    PlayerPrefs::SetString(Radio::StationKey, "Mine");
    ASSERT_TRUE(Initialise());
    EXPECT_EQ(radio->mode, Radio::RadioMode::CustomRadio);
    ASSERT_EQ(radio->customStations.size(), 2u);
    EXPECT_EQ(radio->customStations[0].name, "Also mine");
    EXPECT_EQ(radio->customStations[1], (Radio::Station{"Mine", "http://second/", "", "", 0}));
    EXPECT_EQ(radio->currentStationIndex, 1);

    // The first element has its members in another order and lacks codec and favicon, which must
    // read as empty strings. The second has a null favicon and no votes and must still be kept.
    const auto compact = Radio::ReadStations(
        R"([{"votes":5,"name":"X","url_resolved":"http://x/"},{"name":"Y","url_resolved":"http://y/","codec":"MP3","favicon":null}])");
    ASSERT_TRUE(compact);
    ASSERT_EQ(compact->size(), 2u);
    EXPECT_EQ((*compact)[0], (Radio::Station{"X", "http://x/", "", "", 5}));
    EXPECT_EQ((*compact)[1].codec, "MP3");
}

TEST_F(RadioTest, AStoredCustomListThatDoesNotReadIsEmptyWithOneError) {
    // The four texts are cut off inside a string, an object in place of a list, deeply nested
    // arrays, and a list whose element has a number for a name. The last shows that one bad
    // element empties the whole stored list, whereas a directory reply only loses that element.
    for (const char* text :
         {"[{\"name\": \"cut", "{\"name\": \"not a list\"}", "[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]",
          "[{\"name\": 5, \"url_resolved\": \"http://x/\"}]"}) {
        SCOPED_TRACE(text);
        Restart();
        PlayerPrefs::SetInt(Radio::ModeKey, 1);
        PlayerPrefs::SetString(Radio::CustomStationsKey, text);
        // Made inside the loop and before Initialise, so that the errors counted below belong to
        // this text alone.
        LogRecorder log;
        ASSERT_TRUE(Initialise());
        EXPECT_TRUE(radio->customStations.empty());
        // Loads the same unreadable text a second time; the count below must still be 1, so the
        // error may not be logged once per load.
        radio->LoadCustomStations();
        int errors = 0;
        for (const std::string& line : log.errors)
            errors += line.find("RADIO_CUSTOM_STATIONS") != std::string::npos;
        EXPECT_EQ(errors, 1);
        radio->Play();
        mix.Run(0.2);
        EXPECT_FALSE(radio->playing) << "an empty list plays nothing";
    }
}

TEST_F(RadioTest, TheCountryDropDownFillsOnceAndAPickReinitialisesTheRadio) {
    const Ref<GameObject> widget = GameObject::Create("Countries");
    // Kept inactive while the components are added, so that the drop-down is first enabled at
    // SetActive(true) below, when the radio already has its countries and is playing.
    widget->SetActive(false);
    const Ref<Dropdown> dropdown = widget->AddComponent<Dropdown>();
    const Ref<Orvex::RadioCountriesDropdown> countries =
        widget->AddComponent<Orvex::RadioCountriesDropdown>();
    ASSERT_TRUE(Initialise());
    radio->Play();
    ASSERT_TRUE(RunUntil([&] { return radio->playing; }));
    widget->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return !countries->countryCodes.empty(); }));
    EXPECT_EQ(countries->dropdown, dropdown) << "taken from the same object";
    // Codes and options run in parallel: position 2 is "GB" here and "The United Kingdom" in the
    // options, which is how a picked position leads to a country code.
    EXPECT_EQ(countries->countryCodes, (std::vector<std::string>{"DE", "FR", "GB"}));
    ASSERT_EQ(dropdown->options.size(), 3u);
    EXPECT_EQ(dropdown->options[2].text, "The United Kingdom");
    EXPECT_EQ(dropdown->value(), 0) << "the stored country is selected";
    EXPECT_EQ(Asked("/radio/json/countries"), 1u) << "the radio's countries are used, not asked again";

    widget->SetActive(false);
    widget->SetActive(true);  // enabled again: not filled again, the handler not attached twice
    mix.Run(0.2);
    EXPECT_EQ(dropdown->options.size(), 3u);
    // Position 1 is "FR". The first search came from Initialise, so the pick has to bring the
    // count to exactly 2.
    dropdown->SetValue(1);
    ASSERT_TRUE(RunUntil([&] { return Asked("/radio/json/stations/search") == 2 && radio->playing; }));
    // Gives a second handler, had one been attached when the widget was enabled again, time to
    // send its own search before the count is checked.
    mix.Run(0.2);
    EXPECT_EQ(Asked("/radio/json/stations/search"), 2u) << "one pick, one initialisation";
    EXPECT_EQ(PlayerPrefs::GetString(Radio::CountryKey), "FR");
    EXPECT_EQ(radio->selectedCountry, "FR");
    // Delta is the one station the fixture lists for "FR", so its name shows that the new
    // country's list is in use.
    EXPECT_EQ(radio->selectedStation.name, "Delta") << "it played on, as it played before the pick";
}

}  // namespace
