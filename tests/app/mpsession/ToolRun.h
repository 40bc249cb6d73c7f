#pragma once
#include "app/mpsession/SessionTool.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

// One run of the tool on the game's shipped assets, with a data folder of its own.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun RunTool(std::vector<std::string> arguments, const std::string& dataFolder) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / dataFolder;
    arguments.insert(arguments.end(), {"--assets", std::string(TRUCKGAME_SOURCE_DIR) + "/assets",
                                       "--data-dir", data.string()});
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = SessionTool::Run(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace Testing
