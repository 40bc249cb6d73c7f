/*
 * Checks that setting a damaged file aside moves it to a name nobody uses yet, and that an absent
 * file gives an error naming it and creates nothing.
 */
#include "engine/store/DamagedFile.h"

#include "tests/engine/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

TEST(DamagedFile, NeverWritesOverAnEarlierCopy) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "store.json";
    // Copies that already hold every name this second (and the next, should the clock tick) could get.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<std::filesystem::path> earlier;
    // Takes four names in advance. If the clock reads 100, they end in .damaged-100,
    // .damaged-100-1, .damaged-101 and .damaged-101-1, so the call has to search beyond the first
    // suffix.
    for (long long second = now; second <= now + 1; ++second) {
        const std::string stem = file.string() + ".damaged-" + std::to_string(second);
        for (const std::string& suffix : {std::string(), std::string("-1")}) {
            earlier.push_back(stem + suffix);
            // Each copy contains its own path, so an overwritten or swapped one is recognised
            // below.
            WriteText(earlier.back(), "earlier copy " + earlier.back().string());
        }
    }
    WriteText(file, "damaged now");

    std::string error;
    const auto aside = DamagedFile::SetAside(file, &error);
    ASSERT_TRUE(aside) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadText(*aside), "damaged now");
    for (const auto& copy : earlier) {
        EXPECT_NE(*aside, copy);
        EXPECT_EQ(ReadText(copy), "earlier copy " + copy.string()) << "an earlier copy was replaced";
    }
}

TEST(DamagedFile, AMissingFileIsReportedAndNothingIsCreated) {
    TemporaryFolder folder;
    std::string error;
    EXPECT_FALSE(DamagedFile::SetAside(folder.Path() / "absent.json", &error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
