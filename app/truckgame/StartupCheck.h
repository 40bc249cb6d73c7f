#pragma once
#include <filesystem>
#include <string>
#include <vector>

// What the game checks before it starts, once the folders are chosen: the settings file loads, every
// setting holds what its reader accepts, the data folder can be written and the preferences file in
// it can be read. Each problem is one line for the user; the game does not start while there is any.
class StartupCheck {
public:
    // Loads the settings file and runs every check.
    static std::vector<std::string> Run(const std::filesystem::path& settingsFile);
};
