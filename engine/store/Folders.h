#pragma once
#include <filesystem>
#include <string>

// Where the game's folders are: the read-only assets, the streaming assets inside them,
// and the persistent data folder the game writes to.
class Folders {
public:
    // The assets folder. Default: $TRUCKGAME_ASSETS, else $TRUCKGAME_SOURCE_DIR/assets, else ./assets.
    static std::filesystem::path Assets();
    static void SetAssets(const std::filesystem::path& folder);

    // "<assets>/StreamingAssets".
    static std::filesystem::path StreamingAssets();

    // The persistent data folder, created on first use.
    // Default: $XDG_DATA_HOME/truckgame, else ~/.local/share/truckgame.
    static std::filesystem::path PersistentData();
    static void SetPersistentData(const std::filesystem::path& folder);
    // Creates the persistent data folder and proves a file can be made in it (by making and removing
    // one); false with error saying why: a file in the way, a folder that cannot be written. The
    // game checks this once at start, since every store lives there.
    static bool CheckPersistentData(std::string* error);
};
