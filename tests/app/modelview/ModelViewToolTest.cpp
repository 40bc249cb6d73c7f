/*
 * Runs the model viewer's command line in-process on small generated GLB files and checks exit
 * codes and captured text. Together the tests fix the code convention: 0 for success, 1 when a
 * checked file is bad, 2 for a usage mistake.
 */
#include "app/modelview/ModelViewTool.h"

#include <gtest/gtest.h>

#include "ModelViewFiles.h"
#include "tests/support/ToolRun.h"

namespace {

Testing::ToolRun RunModelView(const std::vector<std::string>& arguments) {
    return Testing::RunCaptured(&ModelViewTool::Run, arguments);
}

TEST(ModelViewTool, InfoListsNodesMeshesCountsMaterialsAndBounds) {
    const auto file = ModelViewTestFolder() / "Cube.glb";
    RedCube().WriteGlb(file);
    const Testing::ToolRun run = RunModelView({"info", file.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    // The cube has four corners for each of six faces, hence 24 vertices and 12 triangles, and is
    // raised by 0.5, so y runs from 0 to 1. Each line is searched for on its own, so their order
    // is not checked.
    for (const char* line :
         {"nodes: 1\n", "  Cube  position (0, 0, 0)  mesh \"Cube\"\n",
          "  \"Cube\": 24 vertices, 12 triangles, 1 sub-meshes\n", "materials: 1\n",
          "  \"Red\": colour (1, 0, 0, 1), texture none, opaque, single-sided\n", "vertices: 24\n",
          "triangles: 12\n", "bounds: min (-0.5, 0, -0.5) max (0.5, 1, 0.5)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;
}

TEST(ModelViewTool, CheckSaysOkOrTheReasonAndFailsOnAnyBadFile) {
    const auto folder = ModelViewTestFolder();
    RedCube().WriteGlb(folder / "Good.glb");
    GltfFixture bad = RedCube();
    // The fixture's only node becomes its own child, the shortest possible cycle.
    bad.json["nodes"][0]["children"] = {0};
    bad.WriteGlb(folder / "Cycle.glb");

    const Testing::ToolRun good = RunModelView({"check", (folder / "Good.glb").string()});
    EXPECT_EQ(good.code, 0);
    EXPECT_NE(good.out.find("Good.glb: ok (1 nodes, 24 vertices, 12 triangles)"), std::string::npos)
        << good.out;

    // One bad file sets the exit code to 1, but the good one is still reported.
    const Testing::ToolRun mixed =
        RunModelView({"check", (folder / "Good.glb").string(), (folder / "Cycle.glb").string()});
    EXPECT_EQ(mixed.code, 1);
    EXPECT_NE(mixed.out.find("Good.glb: ok"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("Cycle.glb: the nodes form a cycle"), std::string::npos) << mixed.out;

    const Testing::ToolRun missing = RunModelView({"check", (folder / "None.glb").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("None.glb: cannot be read"), std::string::npos) << missing.out;
}

TEST(ModelViewTool, UsageMistakesExitTwo) {
    // In turn: no command, no file, an unknown command, no --out, --out without a path, and a yaw
    // that is not a number.
    const std::vector<std::vector<std::string>> mistakes = {
        {},
        {"info"},
        {"draw", "x.glb"},
        {"shot", "x.glb"},
        {"shot", "x.glb", "--out"},
        {"shot", "x.glb", "--out", "a.png", "--yaw", "left"},
    };
    for (const auto& arguments : mistakes) {
        const Testing::ToolRun run = RunModelView(arguments);
        EXPECT_EQ(run.code, 2) << (arguments.empty() ? "(none)" : arguments[0]) << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(RunModelView({"--help"}).code, 0);
}

}  // namespace
