/*
 * Runs the tool's shot command in-process on the red cube fixture, then decodes the PNG it wrote
 * and samples one pixel on the cube and one on the ground.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ModelViewFiles.h"
#include "app/modelview/ModelViewTool.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/support/ToolRun.h"

namespace {

TEST(ModelViewShot, ARedCubeModelDrawsRedOnTheGreyGround) {
    KeepGlDriverMapped();
    const auto folder = ModelViewTestFolder();
    RedCube().WriteGlb(folder / "RedCube.glb");
    const auto png = folder / "RedCube.png";
    // A picture left at this path could otherwise pass for the new one.
    std::filesystem::remove(png);
    const Testing::ToolRun run = Testing::RunCaptured(
        &ModelViewTool::Run,
        {"shot", (folder / "RedCube.glb").string(), "--out", png.string(), "--pitch", "25"});
    // Only a failure that names the missing display skips; any other nonzero code fails at the
    // assertion below.
    if (run.code != 0 && run.err.find("needs a display") != std::string::npos)
        GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
    ASSERT_EQ(run.code, 0) << run.err;

    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Texture2D picture;
    ASSERT_TRUE(picture.LoadImage(bytes));
    const int w = picture.width(), h = picture.height();
    // The cube fills the middle of the frame; the ground shows below it, the sky above.
    const Color centre = picture.GetPixel(w / 2, h / 2);
    EXPECT_GT(centre.r, 0.3f) << "a lit red face, not a hole or the far side";
    EXPECT_LT(centre.g, 0.15f);
    EXPECT_LT(centre.b, 0.15f);
    // Rows count from the bottom, so h / 20 lies near the lower edge: row 36 of a picture 720
    // pixels high.
    const Color ground = picture.GetPixel(w / 2, h / 20);
    EXPECT_NEAR(ground.r, ground.g, 0.05f) << "grey";
    EXPECT_NEAR(ground.g, ground.b, 0.05f) << "grey";
    EXPECT_GT(ground.r, 0.1f);
    Engine::Reset();
}

}  // namespace
