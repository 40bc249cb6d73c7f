#pragma once
#include "app/mpsession/SessionTool.h"
#include "tests/support/ToolRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Testing {

// One run of the tool on the game's shipped assets, with a data folder of its own.
inline ToolRun RunTool(std::vector<std::string> arguments, const std::string& dataFolder) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / dataFolder;
    arguments.insert(arguments.end(), {"--assets", std::string(TRUCKGAME_SOURCE_DIR) + "/assets",
                                       "--data-dir", data.string()});
    return RunCaptured(SessionTool::Run, arguments);
}

}  // namespace Testing
