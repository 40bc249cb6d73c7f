/*
 * Points the persistent data folder at one path after another and checks that the engine accepts
 * it, or refuses it with an error naming both the path and the reason. The paths are a folder
 * still to be made, a plain file, a path beneath that file and folders that refuse writes.
 */
#include "engine/store/Folders.h"

#include "tests/engine/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Folders, CheckOfTheDataFolderSaysWhyItCannotBeUsed) {
    TemporaryFolder folder;
    WriteText(folder.Path() / "a-file", "in the way");
    fs::create_directories(folder.Path() / "locked");
    ::chmod((folder.Path() / "locked").c_str(), 0500);
    struct Case {
        fs::path data;
        const char* why;  // empty: usable
    };
    std::vector<Case> cases = {
        {folder.Path() / "new" / "data", ""},
        {folder.Path() / "a-file", "is not a folder"},
        {folder.Path() / "a-file" / "data", "cannot be created"},
        {"/proc/self", "cannot be written"},  // refused even to root
    };
    // Root ignores permission bits, so mode 0500 would not stop it from writing; this case holds
    // only for other users.
    if (::geteuid() != 0) cases.push_back({folder.Path() / "locked", "cannot be written"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.string());
        Folders::SetPersistentData(c.data);
        std::string error;
        const bool usable = Folders::CheckPersistentData(&error);
        EXPECT_EQ(usable, std::string(c.why).empty()) << error;
        // An empty reason is found at position 0 of any text, so this line really tests only the
        // refused cases.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        if (!usable) {
            EXPECT_NE(error.find(c.data.string()), std::string::npos) << error;
        }
    }
    // is_empty throws for a missing path, so this also proves that the check created both folder
    // levels.
    EXPECT_TRUE(fs::is_empty(folder.Path() / "new" / "data")) << "the check leaves nothing behind";
    ::chmod((folder.Path() / "locked").c_str(), 0700);
}

}  // namespace
