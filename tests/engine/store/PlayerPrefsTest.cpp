/*
 * Stores preferences in a temporary folder, reopens the store and reads them back, which shows
 * that the values outlive the store's memory. The folder is set before the first Reopen so that
 * the store's file lands there.
 */
#include "engine/store/PlayerPrefs.h"

#include "engine/store/Folders.h"
#include "tests/engine/store/StoreTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerPrefs, OpensItsFileInThePersistentDataFolderAndReopensAfterARestart) {
    TemporaryFolder folder;
    Folders::SetPersistentData(folder.Path());
    PlayerPrefs::Reopen();

    EXPECT_EQ(PlayerPrefs::GetInt("width", 720), 720);
    EXPECT_TRUE(PlayerPrefs::SetInt("width", 1080));
    EXPECT_TRUE(PlayerPrefs::SetString("OrientationShown", "yes"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / PlayerPrefs::FileName));

    PlayerPrefs::Reopen();  // as a new process would
    EXPECT_EQ(PlayerPrefs::GetInt("width"), 1080);
    EXPECT_EQ(PlayerPrefs::GetString("OrientationShown"), "yes");
    EXPECT_TRUE(PlayerPrefs::DeleteKey("width"));
    EXPECT_FALSE(PlayerPrefs::HasKey("width"));

    // The static store outlives this test while the folder is deleted at its end, so the store
    // lets go of it and gets another path.
    PlayerPrefs::Reopen();
    Folders::SetPersistentData(std::filesystem::temp_directory_path() / "truckgame-tests-unused");
}

}  // namespace
