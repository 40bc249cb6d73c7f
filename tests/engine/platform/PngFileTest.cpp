/*
 * Checks PngFile::Write against the real file system, with a one-pixel picture as the input. A
 * refused write must return false and fill in the error, and a bad target must leave no neighbour
 * ending in .tmp. The accepted writes then show that a device node stays a device while an
 * ordinary file gets new contents. The paths under /dev and the exact reason texts tie these tests
 * to Linux.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/PngFile.h"

namespace {

const std::vector<unsigned char> OnePixel = {255, 0, 0, 255};

// False also when stat itself fails, so a device node that has vanished fails the test too.
bool IsCharacterDevice(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// Files that cannot be written are refused with the system's reason and leave nothing behind.
TEST(PngFileTest, FailedWritesGiveTheReason) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "truckgame_png_file_test";
    std::filesystem::remove_all(folder);
    // Creates the test folder and `a folder` but not `missing`, so a write below that one has no
    // parent directory.
    std::filesystem::create_directories(folder / "a folder");
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {folder / "missing" / "shot.png", "No such file or directory"},
        {folder / "a folder", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(PngFile::Write(c.file, OnePixel, 1, 1, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(std::filesystem::exists(c.file.string() + ".tmp"));
    }
    EXPECT_TRUE(IsCharacterDevice("/dev/full")) << "the device was written in place, not replaced";
    std::string error;
    EXPECT_FALSE(PngFile::Write(folder / "empty.png", {}, 1, 1, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(folder);
}

TEST(PngFileTest, DevicesAreWrittenInPlaceAndFilesReplaced) {
    std::string error;
    EXPECT_TRUE(PngFile::Write("/dev/null", OnePixel, 1, 1, error)) << error;
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "truckgame_png_file_test.png";
    { std::ofstream(file) << "an older and much longer file than the picture that replaces it........"; }
    ASSERT_TRUE(PngFile::Write(file, OnePixel, 1, 1, error)) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG begins with one byte outside ASCII, followed by these three letters.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    std::filesystem::remove(file);
}

}  // namespace
