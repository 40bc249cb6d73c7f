/*
 * Saves a small texture through Gallery and reads the written files back from disk. The fixture
 * points the gallery folder into the test's own root, so the result path can be compared exactly
 * as folder, album and file name. Failures are expected in the returned result, with an error text
 * and an empty path.
 */
#include "engine/services/Gallery.h"

#include <fstream>

#include "engine/render/Texture2D.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on platforms that translate line endings in text
    // files.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class GalleryTest : public ServicesTest {
protected:
    // The sides differ and the red pixel sits off centre, so mistakes in layout show: swapped
    // sides would give 3 by 5, and a vertical flip would move the pixel from (1, 2) to (1, 0).
    GalleryTest() : picture(5, 3, TextureFormat::RGBA32, false) {
        Settings::SetOverride("services.gallery.folder", (root / "Pictures").string());
        picture.SetPixel(1, 2, Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    Texture2D picture;
};

TEST_F(GalleryTest, SavesADecodablePictureInTheAlbumFolder) {
    const auto result = Gallery::SaveImage(picture, "Kestrun", "20261227_140000_KSN.png");
    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.path, root / "Pictures" / "Kestrun" / "20261227_140000_KSN.png");
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(ReadBytes(result.path)));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixel(1, 2), Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(GalleryTest, FileFormatFollowsTheNameAndNamesAreReducedToBareNames) {
    struct Case {
        const char* name;
        const char* savedAs;
        std::uint8_t firstByte;  // 0x89 PNG, 0xFF JPEG
    };
    // The extension picks the format regardless of case, and a name without one gets ".png". Taken
    // literally, the last name would climb two folders up from Pictures/Album and land in the root
    // as escape.png.
    const Case cases[] = {
        {"shot.jpg", "shot.jpg", 0xFF},
        {"shot.JPEG", "shot.JPEG", 0xFF},
        {"shot", "shot.png", 0x89},
        {"../../escape.png", "escape.png", 0x89},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Gallery::SaveImage(picture, "Album", c.name);
        ASSERT_TRUE(result.success) << result.error;
        EXPECT_EQ(result.path, root / "Pictures" / "Album" / c.savedAs);
        const auto bytes = ReadBytes(result.path);
        // Fatal on purpose, because the next line reads the first byte.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], c.firstByte);
    }
    // Neither leaves a bare name to use: ".." would point out of the gallery folder, and "dir/"
    // has nothing after its slash.
    EXPECT_FALSE(Gallery::SaveImage(picture, "..", "x.png").success);
    EXPECT_FALSE(Gallery::SaveImage(picture, "Album", "dir/").success);
}

TEST_F(GalleryTest, WriteFailureIsReportedAsAFailure) {
    // With a regular file where the gallery folder should be, the album folder below it can't be
    // created.
    std::ofstream(root / "not-a-folder") << "x";
    Settings::SetOverride("services.gallery.folder", (root / "not-a-folder").string());
    const auto result = Gallery::SaveImage(picture, "Kestrun", "shot.png");
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.path.empty());
    EXPECT_TRUE(Logged("cannot save the picture"));
}
