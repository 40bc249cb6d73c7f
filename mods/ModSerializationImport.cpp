/*
 * Reads mod files back into the scene. ModsDeserializer takes a folder and ModDeserializer a
 * single file; both read the text and hand it to ImportText, which unpacks and parses it, applies
 * the type filter and lets ModImport build the objects. The text, the parsed root and the path are
 * kept in members of the serializer, and a later import overwrites them.
 */
#include "mods/ModSerialization.h"

#include "mods/ModFiles.h"
#include "mods/ModImport.h"
#include "mods/ModLayers.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <chrono>

namespace Orvex {

namespace {
constexpr std::string_view Tag = "ModSerialization";
}

Result<int> ModSerialization::ModsDeserializer(std::string_view forceCustomPath, Ref<Transform> parent,
                                               std::optional<ModType> type) {
    std::filesystem::path folder;
    if (forceCustomPath.empty()) {
        folder = ModFiles::DefaultFolder(modFolderPath);
    } else {
        folder = std::filesystem::path(std::string(forceCustomPath));
        std::error_code missing;
        // The error_code form reports a failed lookup as false instead of throwing.
        if (!std::filesystem::is_directory(folder, missing)) {
            Log::Error(Tag, "Mod folder not found: {0}", folder.string());
            return Result<int>::Failure("mod folder not found: " + folder.string());
        }
    }
    filePath = folder.string();
    int imported = 0;
    // A file passed over by the type filter neither stops the loop nor counts, while a failure
    // ends it at once. Files imported before that stay in the scene, as nothing here takes them
    // back.
    for (const std::filesystem::path& file : ModFiles::FindAll(folder)) {
        ModTextResult text = ModFiles::ReadText(file);
        if (!text) {
            Log::Error(Tag, "{0}: {1}", file.string(), text.error);
            return Result<int>::Failure(file.string() + ": " + text.error);
        }
        Result<bool> done = ImportText(text.text, file.string(), parent, type, true);
        if (!done) return Result<int>::Failure(file.string() + ": " + done.Error());
        if (done.Value()) ++imported;
    }
    return Result<int>::Success(imported);
}

Result<bool> ModSerialization::ModDeserializer(std::string_view forceCustomPath, Ref<Transform> parent,
                                               std::optional<ModType> type) {
    const std::filesystem::path file = forceCustomPath.empty()
                                           ? ModFiles::DefaultFile(modFolderPath, modFileName)
                                           : std::filesystem::path(std::string(forceCustomPath));
    filePath = file.string();
    ModTextResult text = ModFiles::ReadText(file);
    if (!text) {
        Log::Error(Tag, "{0}: {1}", file.string(), text.error);
        return Result<bool>::Failure(file.string() + ": " + text.error);
    }
    return ImportText(text.text, file.string(), parent, type, false);
}

Result<bool> ModSerialization::ImportText(std::string_view text, std::string_view path, Ref<Transform> parent,
                                          std::optional<ModType> type, bool allFiles) {
    const auto start = std::chrono::steady_clock::now();
    modDataText = std::string(text);
    // The options come from this serializer's own settings, the same ones the export packs with.
    ModLayers::Read read =
        ModLayers::ReadMod(modDataText, ModLayers::Options{compression, encryption, GameKeyText(game)});
    if (!read) {
        Log::Error(Tag, "{0}", read.error);
        return Result<bool>::Failure(read.error);
    }
    modDataSerialized = std::move(read.root);
    ModMain& root = *modDataSerialized;
    if (allFiles) Log::Info(Tag, "{0}", root.name);
    // Runs before ModImport exists, so a file of another type adds nothing to the scene, though
    // modDataText and modDataSerialized already hold its contents.
    if (type && ModTypeName(*type) != root.modType) {
        Log::Warning(Tag, "No mod found for type: {0}", ModTypeName(*type));
        return Result<bool>::Success(false);
    }
    // A transform without a game object counts as no parent.
    if (parent && !parent->gameObject()) parent = {};
    // root refers into modDataSerialized, so that member must keep its value until Run has
    // returned.
    ModImport import(*this, root);
    Result<void> built = import.Run(parent);
    if (!built) {
        Log::Error(Tag, "Mod import failed: {0}: {1}", path, built.Error());
        return Result<bool>::Failure(built.Error());
    }
    modDataText.clear();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // During a folder import filePath names the folder, so the message takes the file from path
    // instead.
    Log::Info(Tag,
              allFiles ? "<color=#FFFF00>Mod loaded successfully: {0} ({1:0.00}s)</color>"
                       : "<color=#00F0FF>Mod loaded successfully: {0} ({1:0.00}s)</color>",
              allFiles ? std::string(path) : filePath, seconds);
    return Result<bool>::Success(true);
}

}  // namespace Orvex
