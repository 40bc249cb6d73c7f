/*
 * Checks reading a file whole, with and without a size limit, against real files in a temporary
 * folder. The fixture creates that folder before a test and deletes it afterwards, and Write puts
 * bytes in it and returns the path to hand to InputFile. Results carry either the bytes or an
 * error text, and the tests look at both.
 */
#include "app/toolkit/InputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the folder's name, so two tests of this fixture never
        // share files.
        folder =
            std::filesystem::temp_directory_path() /
            ("input-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path folder;
};

TEST_F(InputFileTest, ReadsAWholeFileUpToItsLimit) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    const std::string bytes("a\0b\nc", 5);
    const std::string path = Write("five.bin", bytes);
    EXPECT_EQ(InputFile::Read(path).ValueOr("?"), bytes);
    EXPECT_EQ(InputFile::Read(path, 5).ValueOr("?"), bytes) << "the limit itself is allowed";
    EXPECT_EQ(InputFile::Read(Write("empty.txt", "")).ValueOr("?"), "") << "an empty file is no error";
}

TEST_F(InputFileTest, RefusesWhatIsNoFileItCanRead) {
    const std::string five = Write("five.txt", "12345");
    struct Case {
        std::string path;
        std::uintmax_t limit;
        std::string error;
    };
    const Case cases[] = {
        {folder.string(), InputFile::NoLimit, folder.string() + " is a folder, not a file"},
        {five, 4, five + " is 5 bytes, over the limit of 4"},
        {(folder / "none.txt").string(), InputFile::NoLimit, "cannot read " + (folder / "none.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto read = InputFile::Read(c.path, c.limit);
        ASSERT_FALSE(read.Ok());
        // rfind from position 0 is a prefix test, so a message may go on after the expected text.
        EXPECT_EQ(read.Error().rfind(c.error, 0), 0u) << read.Error();
        EXPECT_FALSE(InputFile::Check(c.path, c.limit).Ok());
    }
}

// A large file past the limit is refused from its size alone: a sparse file of 4 GiB costs nothing.
TEST_F(InputFileTest, AnOversizeFileIsRefusedBeforeItIsRead) {
    const std::string path = Write("sparse.bin", "");
    // The shift is done in uintmax_t because 4 << 30 = 4294967296 does not fit a 32-bit int.
    std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    const auto read = InputFile::Read(path, 1u << 20);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.Error().find("is 4294967296 bytes, over the limit of 1048576"), std::string::npos);
}

}  // namespace
