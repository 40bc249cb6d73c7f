// The real truck templates of the game's assets, assembled as the game does, against their golden
// digests in tests/truck/golden/. A difference writes the new digest to the build folder
// (truck-golden/<name>.digest); review it and copy it over the golden file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TruckDigest.h"
#include "engine/assets/AssetSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/Prefs.h"
#include "tests/support/LogRecorder.h"

namespace {

// Golden is built from Source, so Source has to stay above it: globals of one file are initialised
// in the order they are written.
const std::filesystem::path Source = TRUCKGAME_SOURCE_DIR;
const std::filesystem::path Golden = Source / "tests" / "truck" / "golden";

// Reads in binary, so line endings reach the comparison unchanged. A file that cannot be opened
// gives an empty string and no error here; ExpectGolden then fails because the digest has lines
// where none are expected.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TruckGolden : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = Folders::Assets();
        Folders::SetAssets(Source / "assets");
        data = std::filesystem::temp_directory_path() /
               ("truckgame-golden-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is named after the test and emptied first, so files left by an aborted run
        // cannot leak in. A test that needs files in it must write them in its own body, after
        // this.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Folders::SetPersistentData(data);
        PlayerPrefs::Reopen();
        Orvex::Prefs::ClearCacheForTests();
        AssetSystem::Install();
        RegisterGameTypes();
    }
    void TearDown() override {
        // The engine is reset while the test's folders are still in place; the data folder is
        // deleted last.
        Engine::Reset();
        PlayerPrefs::Reopen();
        Folders::SetAssets(previousAssets);
        std::filesystem::remove_all(data);
    }

    // Runs one truck and compares its digest with the golden file of that name. The ASSERT lines
    // leave only this function, not the calling test, so it should stay the last step of a test.
    void ExpectGolden(const std::string& name, const TruckDigest::Options& options) {
        // Created before the run, so that errors logged during it are recorded.
        LogRecorder log;
        const auto digest = TruckDigest::Run(options);
        ASSERT_TRUE(digest) << digest.Error();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.errors.empty()) << "first error: " << log.errors.front();
        const std::string expected = ReadFile(Golden / (name + ".digest"));
        // Written before the line comparison, because the first differing line returns from the
        // function. The folder is relative, so it lands in the working directory of the test run.
        if (digest.Value() != expected) {
            std::filesystem::create_directories("truck-golden");
            std::ofstream(std::filesystem::path("truck-golden") / (name + ".digest"), std::ios::binary)
                << digest.Value();
        }
        // Line by line, so a failure names the first line that changed.
        std::istringstream actualLines(digest.Value()), expectedLines(expected);
        std::string actualLine, expectedLine;
        int line = 0;
        while (std::getline(expectedLines, expectedLine)) {
            ++line;
            ASSERT_TRUE(std::getline(actualLines, actualLine))
                << name << ": the digest ends before line " << line;
            ASSERT_EQ(actualLine, expectedLine) << name << ": line " << line << " differs";
        }
        EXPECT_FALSE(std::getline(actualLines, actualLine))
            << name << ": the digest grew after line " << line;
    }

    std::filesystem::path previousAssets;
    std::filesystem::path data;
};

TEST_F(TruckGolden, ScaniaR8x4ToplineInMainWithBarsPlateAndBeacons) {
    TruckDigest::Options options;
    options.templatePath = "Vehicle/Truck/Scania/R-S-2016/Truck";
    options.scene = "Main";
    options.bars = true;
    ExpectGolden("scania_r_8x4_topline_main", options);
}

TEST_F(TruckGolden, ScaniaS8x4KeepsItsRoofsAndShiftsTheSideWindow) {
    TruckDigest::Options options;
    options.templatePath = "Vehicle/Truck/Scania/R-S-2016/Truck";
    options.fields = {{"truckInfo", ReadFile(Golden / "scania_s_info.json")}};
    ExpectGolden("scania_s_8x4_world", options);
}

TEST_F(TruckGolden, RTLegendWithAUserPngSkin) {
    // No current truck is stored, so the skin is read from the default folders.
    const auto folder = data / "Skins" / "Orvex" / "Truck";
    std::filesystem::create_directories(folder);
    // Red grows with x and green with y, so a mirrored or transposed image differs: pixel (2, 5)
    // is (0.2, 0.5, 0.5), while (5, 2) is (0.5, 0.2, 0.5).
    Texture2D image(8, 8, TextureFormat::RGBA32, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.SetPixel(x, y, Color(0.1f * x, 0.1f * y, 0.5f, 1));
    const auto png = image.EncodeToPNG();
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the digest run starts.
    std::ofstream(folder / "MySkin.PNG", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    TruckDigest::Options options;
    options.templatePath = "Vehicle/Truck/Scania/RT-Legend/Truck";
    options.fields = {{"truckDetails", ReadFile(Golden / "rt_legend_png_details.json")}};
    ExpectGolden("rt_legend_png_skin", options);
}

TEST_F(TruckGolden, Actros8x4WithAMultiBarAndNoRatios) {
    TruckDigest::Options options;
    options.templatePath = "Vehicle/Truck/Mercedes/Actros-2011/Truck";
    options.bars = true;
    ExpectGolden("actros_2011_8x4_multibar", options);
}

TEST_F(TruckGolden, PlainVehicleInTheShowroom) {
    TruckDigest::Options options;
    options.templatePath = "Vehicle/Car/Ford/Ranger-2019/Vehicle";
    options.scene = "Welcome";
    ExpectGolden("plain_vehicle_welcome", options);
}

}  // namespace
