/*
 * Exercises a picker that takes its picture from a configured path. PickImage returns a permission
 * at once and hands over the path, or nothing for a cancel, through a callback in a later frame.
 * Between the two the picker is busy and refuses further picks, so several tests check that the
 * busy state ends.
 */
#include "engine/services/ImagePicker.h"

#include <fstream>

#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "tests/engine/services/ServicesTestSupport.h"

class ImagePickerTest : public ServicesTest {
protected:
    // Picks with the given configured path; returns the answer once it arrived.
    std::optional<std::filesystem::path> Pick(const std::string& configured) {
        Settings::SetOverride("services.imagePicker.path", configured);
        bool answered = false;
        std::optional<std::filesystem::path> picked;
        // Granted means just that the pick has started. A path that turns out unusable is still
        // granted here and ends as an empty answer in the callback.
        EXPECT_EQ(ImagePicker::PickImage([&](std::optional<std::filesystem::path> p) {
                      answered = true;
                      picked = std::move(p);
                  }),
                  PickerPermission::Granted);
        EXPECT_FALSE(answered) << "the answer must come in a later frame";
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        return picked;
    }
};

TEST_F(ImagePickerTest, GivesTheConfiguredPictureWhenItDecodes) {
    Texture2D image(3, 3, TextureFormat::RGB24, false);
    const auto png = image.EncodeToPNG();
    const auto file = root / "photo.png";
    // The temporary stream is closed at the end of this statement, so the whole picture is on disk
    // before the pick reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_EQ(Pick(file.string()), file);
    EXPECT_FALSE(ImagePicker::IsBusy());
}

TEST_F(ImagePickerTest, ReportsCancelWithoutAUsablePicture) {
    // This file and the folder below both exist and end in ".png", so a check of existence or
    // extension alone would accept them.
    std::ofstream(root / "notes.png") << "this is not an image";
    std::filesystem::create_directories(root / "folder.png");
    const std::pair<std::string, const char*> cases[] = {
        {"", "no path configured"},
        {(root / "missing.png").string(), "missing file"},
        {(root / "notes.png").string(), "not an image"},
        {(root / "folder.png").string(), "a folder"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(Pick(path).has_value());
    }
}

TEST_F(ImagePickerTest, SecondPickWhileBusyIsRefused) {
    int answers = 0;
    // The path setting doesn't matter here: a cancel counts as an answer just as a picture does.
    ImagePicker::PickImage([&](auto) { answers++; });
    EXPECT_TRUE(ImagePicker::IsBusy());
    EXPECT_EQ(ImagePicker::PickImage([&](auto) { answers++; }), PickerPermission::Denied);
    // Both callbacks share one counter. Once the picker is idle again it must stand at 1: the
    // first pick has answered and the refused one stays silent.
    PumpUntil([&] { return !ImagePicker::IsBusy(); });
    EXPECT_EQ(answers, 1);
}

TEST_F(ImagePickerTest, EngineResetEndsAPickWhoseAnswerItDropped) {
    ImagePicker::PickImage(nullptr);
    ASSERT_TRUE(ImagePicker::IsBusy());
    // The reset discards the pending answer that would otherwise have ended the pick, so the busy
    // state has to be cleared along with it.
    Engine::Reset();
    EXPECT_FALSE(ImagePicker::IsBusy()) << "the picker would refuse every later pick";
}
