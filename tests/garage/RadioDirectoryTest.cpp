// The radio's initialisation against the services stand-in's directory.
#include "tests/garage/RadioFixture.h"

namespace {
using Orvex::Radio;
using Field = ServicesStandIn::Field;

// Runs two starts on one data folder. The first has to look the country up and store it, the
// second has to manage with the stored code.
TEST_F(RadioTest, FirstStartDetectsTheCountryAndAsksForItsTopThirty) {
    ASSERT_TRUE(Initialise());
    EXPECT_EQ(Asked("/radio/json/countries"), 1u);
    EXPECT_EQ(Asked("/ip"), 1u);
    EXPECT_EQ(PlayerPrefs::GetString(Radio::DetectedCountryKey), "DE")
        << "stored as the countries list writes it";
    EXPECT_EQ(PlayerPrefs::GetString(Radio::CountryKey), "DE");
    // The default of -5 differs from the expected 0, so a key that was never written fails the
    // check.
    EXPECT_EQ(PlayerPrefs::GetInt(Radio::ModeKey, -5), 0);
    const auto asked = services.Requests("/radio/json/stations/search");
    ASSERT_EQ(asked.size(), 1u);
    // Names, values and their order are all compared, so a query with an extra, missing or moved
    // field fails.
    EXPECT_EQ(asked[0].query, (std::vector<Field>{{"countrycode", "DE"},
                                                  {"codec", "mp3"},
                                                  {"hidebroken", "true"},
                                                  {"order", "votes"},
                                                  {"reverse", "true"},
                                                  {"limit", "30"}}));
    ASSERT_EQ(radio->stations.size(), 3u);
    // The fixture counts votes down from 1000, which gives the second station 999.
    EXPECT_EQ(radio->stations[1], (Radio::Station{"Bravo", streams.Url("/tone/660.mp3"), "", "MP3", 999}));
    EXPECT_EQ(radio->countries.Count(), 3u);
    EXPECT_FALSE(radio->playing) << "the start step does not play";

    Restart();
    ASSERT_TRUE(Initialise());
    EXPECT_EQ(Asked("/ip"), 1u) << "the second start asks no /ip";
    EXPECT_EQ(radio->selectedCountry, "DE");
}

TEST_F(RadioTest, OfflineTheRadioStaysInitialisingWithoutTheFallbackCountry) {
    Settings::SetOverride("multiplayer.serverMainUrl", "https://127.0.0.1:1/");
    LogRecorder log;
    // AddRadio is used in place of Initialise, which would wait its full ten seconds for a state
    // that is not reached here.
    AddRadio();
    // The result is not asserted: the wait only ends early once the error is logged, and the state
    // checks below decide.
    RunUntil([&] { return log.AnyContains("Error: "); }, 5.0);
    mix.Run(0.3);
    EXPECT_TRUE(radio->initializing);
    EXPECT_TRUE(radio->loading);
    EXPECT_FALSE(radio->initialized);
    EXPECT_EQ(radio->detectedCountry, "") << "\"GB\" is only for a failed /ip, which is never reached";
    EXPECT_FALSE(PlayerPrefs::HasKey(Radio::CountryKey));
    radio->Play();
    mix.Run(0.3);
    EXPECT_FALSE(radio->playing) << "play requests wait for the lists";
}

TEST_F(RadioTest, AFailedAddressLookupFallsBackToGreatBritainInMemoryOnly) {
    SetDirectory(Stations({{"Alpha", "/tone/440.mp3"}}), "");  // "/ip" answers 404
    ASSERT_TRUE(Initialise());
    // Both fields hold the fallback, yet the detected key stays absent, so a later start does not
    // find "GB" stored as if it had been looked up.
    EXPECT_EQ(radio->detectedCountry, "GB");
    EXPECT_EQ(radio->selectedCountry, "GB");
    EXPECT_FALSE(PlayerPrefs::HasKey(Radio::DetectedCountryKey)) << "the fallback is not stored";
}

TEST_F(RadioTest, TheStoredStationNameChoosesThePosition) {
    struct Case {
        const char* stored;
        int index;
    };
    for (const Case c : {Case{"Charlie", 2}, Case{"Bravo", 1}, Case{"No Longer Listed", 0}}) {
        SCOPED_TRACE(c.stored);
        Restart();
        // Has to be written before Initialise, which turns the name into a position in the loaded
        // list: Charlie is third and gives 2, while a name that is not in the list gives 0.
        PlayerPrefs::SetString(Radio::StationKey, c.stored);
        ASSERT_TRUE(Initialise());
        EXPECT_EQ(radio->currentStationIndex, c.index);
    }
}

TEST_F(RadioTest, DirectoryRepliesAreReadAsOutsideInput) {
    // Builds six elements of which two may survive. The four between them have no address, a
    // number for a name, a name of 5000 characters, and a plain string where an object belongs.
    nlohmann::json stations = Stations({{"Good", "/tone/440.mp3"}});
    stations.push_back({{"name", "No address"}, {"favicon", ""}, {"codec", "MP3"}, {"votes", 1}});
    stations.push_back({{"name", 7}, {"url_resolved", "x"}, {"favicon", ""}, {"codec", "MP3"}, {"votes", 1}});
    stations.push_back({{"name", std::string(5000, 'n')},
                        {"url_resolved", "http://a/"},
                        {"favicon", ""},
                        {"codec", "MP3"},
                        {"votes", 1}});
    stations.push_back("not an object");
    // Stations returns an array, so [0] takes out its single element; pushing the array itself
    // would nest a list inside the list.
    stations.push_back(Stations({{"Also good", "/tone/660.mp3"}})[0]);
    // Four countries come in and two stay: the second "DE" and the entry without a code are
    // dropped. "A&B" is there for the encoding check further down.
    nlohmann::json directory = {
        {"countries",
         {{{"iso_3166_1", "DE"}, {"name", "Germany"}},
          {{"iso_3166_1", "DE"}, {"name", "Germany again"}},
          {{"name", "No code"}},
          {{"iso_3166_1", "A&B"}, {"name", "Ampersand"}}}},
        {"ip", "de"},
        {"stations", {{"DE", stations}, {"A&B", Stations({{"Amp", "/tone/440.mp3"}})}}}};
    services.SetRadioDirectory(directory, streams.Base());
    ASSERT_TRUE(Initialise());
    ASSERT_EQ(radio->stations.size(), 2u) << "elements without the members read are skipped";
    EXPECT_EQ(radio->stations[1].name, "Also good");
    ASSERT_EQ(radio->countries.Count(), 2u) << "a repeated code is skipped, one without a code too";
    EXPECT_EQ(radio->countries["DE"], "Germany") << "the first of a repeated code stays";

    // The code is given in lower case and has to be sent as the list spells it. Left unencoded,
    // its ampersand would end the value, so the server would see a countrycode of "A" and a stray
    // field "B".
    radio->Reinitialize(Radio::RadioMode::Undefined, "a&b", 30, -1.0f, false);
    RunUntil([&] { return Asked("/radio/json/stations/search") == 2 && !radio->loading; });
    const auto asked = services.Requests("/radio/json/stations/search");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Query("countrycode"), std::optional<std::string>("A&B"))
        << "the code is percent-encoded";
    // The field after the country still arrives whole, which shows that the ampersand did not
    // disturb the rest of the query.
    EXPECT_EQ(asked[1].Query("codec"), std::optional<std::string>("mp3"));
    EXPECT_EQ(radio->stations.size(), 1u);
}

TEST_F(RadioTest, AnOversizeReplyFailsItsRequest) {
    ServicesStandIn::Fault fault;
    // With a limit of N bytes the body has N + 2: a valid, empty JSON array padded with spaces.
    // Since it would parse, its size is the only ground for refusing it.
    fault.body = "[" + std::string(Radio::MaxReplyBytes, ' ') + "]";
    services.SetFault("radio/json/countries", fault);
    LogRecorder log;
    AddRadio();
    RunUntil([&] { return log.AnyContains("Error: "); }, 5.0);
    // The radio stays in its initialising state, as it does when the directory cannot be reached,
    // and takes no part of the reply.
    EXPECT_TRUE(radio->initializing);
    EXPECT_EQ(radio->countries.Count(), 0u);
}

}  // namespace
