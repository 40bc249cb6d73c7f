/*
 * Runs the modpack command line: packs JSON into a mod file, unpacks one, or passes export and
 * import on to ModPackScene. Run first takes out the folder options and loads the settings, and
 * only then looks at the command, because the keys and caps used later depend on those settings.
 * For pack and unpack, Parse turns the remaining arguments into a Command, and Pack or Unpack
 * carries it out, stopping at the first step that fails. Messages about failures go to err, and
 * the result line to out.
 */
#include "app/modpack/ModPackTool.h"

#include "app/toolkit/NumberOption.h"

#include "app/modpack/ModPackScene.h"

#include "mods/GameKey.h"
#include "mods/ModFiles.h"
#include "mods/ModJson.h"
#include "mods/ModLayers.h"

#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

namespace Orvex {

namespace {

// The option names are spelled again where they are parsed, in Run and Parse here and in
// ModPackScene, so a change to one must be made in both places.
constexpr const char* Usage =
    "usage: modpack pack <input.json> <output.qmod> [options]\n"
    "       modpack unpack <input.qmod> <output.json> [options]\n"
    "       modpack export <scene.json> <output.qmod> [--name N] [options]\n"
    "       modpack import <input.qmod|folder> <scene.json> [--type T] [--times N] [--unload] [--save "
    "OUT.json]\n"
    "                     [options]\n"
    "  export and import load the scene headless and use its Orvex.ModSerialization's own layer settings\n"
    "options (must match the ones the file was packed with):\n"
    "  --assets <dir>                    the game's assets folder, whose config/settings.json gives\n"
    "                                    the game numbers and caps (default: the game's own)\n"
    "  --data-dir <dir>                  the persistent data folder (as the game's option)\n"
    "  --game <Bexmoor|Caldrith|number>  the game whose key the AES layer uses (default Bexmoor)\n"
    "  --no-compression                  no gzip layer\n"
    "  --no-encryption                   no AES layer\n";

// What Parse makes of the arguments: pack selects Pack when true and Unpack when false, and
// options holds the layer switches and the key text.
struct Command {
    bool pack = true;
    std::string input;
    std::string output;
    ModLayers::Options options;
};

// The key text of a game name or number; nothing for anything else.
std::optional<std::string> KeyTextOf(const std::string& game) {
    // Names are tried before numbers. A number must fit a signed 32-bit integer and is written
    // back as decimal text, so -12 gives the key text "-12".
    if (const auto key = ParseGameKey(game)) return GameKeyText(*key);
    const auto number = NumberOption::Whole("--game", game, INT32_MIN, INT32_MAX);
    if (!number) return std::nullopt;
    return std::to_string(number.Value());
}

// Gives nothing once the reason is on err, which Run turns into exit code 2. The count is tested
// first, so the first three arguments can be indexed without further checks, even when the command
// line was empty.
std::optional<Command> Parse(const std::vector<std::string>& arguments, std::ostream& err) {
    if (arguments.size() < 3 || (arguments[0] != "pack" && arguments[0] != "unpack")) {
        err << Usage;
        return std::nullopt;
    }
    Command command;
    command.pack = arguments[0] == "pack";
    command.input = arguments[1];
    command.output = arguments[2];
    // The default is kept as a name, so it goes through KeyTextOf just as a --game value does.
    std::string game = std::string(GameKeyName(GameKey::Bexmoor));
    for (size_t i = 3; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--no-compression") {
            // The switches only turn a layer off; without them the options keep their own
            // defaults.
            command.options.compression = false;
        } else if (option == "--no-encryption") {
            command.options.encryption = false;
        } else if (option == "--game" && i + 1 < arguments.size()) {
            game = arguments[++i];
        } else {
            err << "modpack: unknown option " << option << "\n" << Usage;
            return std::nullopt;
        }
    }
    // Resolved after the loop, so with several --game options only the last one is looked up and
    // can be refused.
    const auto keyText = KeyTextOf(game);
    if (!keyText) {
        err << "modpack: --game takes Bexmoor, Caldrith or a 32-bit number, not " << game << "\n";
        return std::nullopt;
    }
    command.options.keyText = *keyText;
    return command;
}

// Reads, checks, packs and writes in that order, so input that cannot be read, parsed or packed
// returns 1 before the output file is touched.
int Pack(const Command& command, std::ostream& out, std::ostream& err) {
    const ModTextResult json = ModFiles::ReadText(command.input);
    if (!json) {
        err << "modpack: " << json.error << "\n";
        return 1;
    }
    // Parsing serves only as a check: the text as read is what gets packed, not a rewritten form
    // of the record.
    if (const auto parsed = ModJson::Read(json.text); !parsed) {
        err << "modpack: " << command.input << " is not a mod record: " << parsed.error << "\n";
        return 1;
    }
    const ModTextResult packed = ModLayers::Pack(json.text, command.options);
    if (!packed) {
        err << "modpack: " << packed.error << "\n";
        return 1;
    }
    if (const ModTextResult written = ModFiles::WriteText(command.output, packed.text); !written) {
        err << "modpack: " << written.error << "\n";
        return 1;
    }
    out << "packed " << command.input << " into " << command.output << " (" << packed.text.size()
        << " bytes)\n";
    return 0;
}

// The reverse of Pack, except that the JSON check comes after the layers are undone. Each message
// names the layer that failed, which helps to tell a wrong option from a damaged file.
int Unpack(const Command& command, std::ostream& out, std::ostream& err) {
    const ModTextResult file = ModFiles::ReadText(command.input);
    if (!file) {
        err << "modpack: the file layer failed: " << file.error << "\n";
        return 1;
    }
    const ModLayers::Unpacked unpacked = ModLayers::Unpack(file.text, command.options);
    if (!unpacked) {
        err << "modpack: the " << ModLayerName(unpacked.failedLayer) << " layer failed: " << unpacked.error;
        // The detail is added only when the error text does not already contain it, so the same
        // words are not printed twice.
        if (!unpacked.detail.empty() && unpacked.error.find(unpacked.detail) == std::string::npos)
            err << " (" << unpacked.detail << ")";
        err << "\n";
        return 1;
    }
    // Text that came through the layers but is no mod record stops here, before it can replace the
    // output file.
    if (const auto parsed = ModJson::Read(unpacked.text); !parsed) {
        err << "modpack: the json layer failed: " << parsed.error << "\n";
        return 1;
    }
    if (const ModTextResult written = ModFiles::WriteText(command.output, unpacked.text); !written) {
        err << "modpack: " << written.error << "\n";
        return 1;
    }
    out << "unpacked " << command.input << " into " << command.output << " (" << unpacked.text.size()
        << " bytes)\n";
    return 0;
}

}  // namespace

// Help wins wherever it stands on the line, and is answered before a folder is set or a file is
// read.
int ModPackTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << Usage;
            return 0;
        }
    }
    // The folder options are the game's; the rest goes to the command.
    std::vector<std::string> rest;
    // Stays empty unless --assets was given, which later decides whether a missing settings file
    // is an error or is passed over.
    std::optional<std::string> assets;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Folder options may stand anywhere and are removed with their values, so the commands
        // find their paths at fixed places: "pack --assets d a b" leaves "pack a b". One that ends
        // the line without a value stays in and is left to the command to refuse.
        if ((arguments[i] == "--assets" || arguments[i] == "--data-dir") && i + 1 < arguments.size()) {
            if (arguments[i] == "--assets")
                assets = arguments[i + 1];
            else
                Folders::SetPersistentData(arguments[i + 1]);
            ++i;
        } else {
            rest.push_back(arguments[i]);
        }
    }
    // Must come before the settings path is built, since that path starts from the assets folder.
    if (assets) Folders::SetAssets(*assets);
    // The same settings as the game, so a changed game number or cap is seen here too.
    const std::filesystem::path settingsFile = Folders::Assets() / "config" / "settings.json";
    // With the error code a failed lookup counts as no file instead of throwing.
    std::error_code missing;
    if (std::filesystem::exists(settingsFile, missing)) {
        if (!Settings::Load(settingsFile)) {
            err << "modpack: the settings file " << settingsFile.string() << " does not load\n";
            return 1;
        }
    } else if (assets) {
        err << "modpack: no settings file at " << settingsFile.string() << "\n";
        return 1;
    }
    // These two parse their own options and expect the command name still at index 0, so the whole
    // of rest is passed.
    if (!rest.empty() && rest[0] == "export") return ModPackScene::Export(rest, out, err);
    if (!rest.empty() && rest[0] == "import") return ModPackScene::Import(rest, out, err);
    const auto command = Parse(rest, err);
    if (!command) return 2;
    return command->pack ? Pack(*command, out, err) : Unpack(*command, out, err);
}

}  // namespace Orvex
