/*
 * Checks term lookup, formatting and language switching against two small JSON files written under
 * the temporary test folder. The fixture points the process-wide assets folder at them and selects
 * English before each test. On the way out it puts the former folder back and reloads, so neither
 * the folder nor its texts outlast the test.
 */
#include "engine/services/Localization.h"

#include <fstream>

#include "tests/engine/services/ServicesTestSupport.h"

class LocalizationTest : public ServicesTest {
protected:
    // Read in the initializer list, before the body redirects the folder, or the former value
    // would be lost.
    LocalizationTest() : previousAssets(Folders::Assets()) {
        std::filesystem::create_directories(root / "assets" / "i18n");
        std::ofstream(root / "assets" / "i18n" / "en.json")
            << R"({"Pay": "Pay", "TowToRoad": "Tow to road", "Price": "{0} for {1:0.0} km", "Count": 3})";
        std::ofstream(root / "assets" / "i18n" / "de.json") << R"({"Pay": "Bezahlen"})";
        Folders::SetAssets(root / "assets");
        // Comes after SetAssets, so that English is selected with the test's folder in place.
        Localization::SetLanguage("en");
    }
    ~LocalizationTest() override {
        Folders::SetAssets(previousAssets);
        Localization::Reload();
    }
    std::filesystem::path previousAssets;
};

TEST_F(LocalizationTest, LooksUpTermsInTheCurrentLanguage) {
    EXPECT_EQ(Localization::Get("TowToRoad"), "Tow to road");
    // 12.25 is exact in binary, so this pins a tie rounding away from zero: 12.3, not 12.2.
    EXPECT_EQ(Localization::Format("Price", 750, 12.25), "750 for 12.3 km");
    ASSERT_TRUE(Localization::SetLanguage("de"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
    EXPECT_EQ(Localization::Get("Pay"), "Bezahlen");
}

TEST_F(LocalizationTest, MissingTermGivesTheTermAndLogsOnce) {
    EXPECT_EQ(Localization::Get("LiftAxle"), "LiftAxle");
    EXPECT_EQ(Localization::Get("LiftAxle"), "LiftAxle");
    EXPECT_EQ(Localization::Get("Count"), "Count") << "a value that is not text is no text";
    // Counts lines naming this term alone, so whatever the lookup of "Count" logs does not disturb
    // the result.
    const auto lines = std::count_if(problems.begin(), problems.end(), [](const std::string& line) {
        return line.find("LiftAxle") != std::string::npos;
    });
    EXPECT_EQ(lines, 1);
}

TEST_F(LocalizationTest, UnusableLanguageCodesAreRefusedAndMissingFilesFallBackToTerms) {
    for (const char* code : {"../config/settings", "e", "english", "en/../../x", "", "en-"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Localization::SetLanguage(code));
    }
    // A refused code leaves the language chosen by the fixture in force.
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
    ASSERT_TRUE(Localization::SetLanguage("pt-BR"));
    EXPECT_EQ(Localization::Get("Pay"), "Pay");
    EXPECT_TRUE(Logged("no texts for language \"pt-BR\""));
}
