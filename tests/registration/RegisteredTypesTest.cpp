// Each folder's registration function against RegisteredTypes.txt: the type and enum names, bases,
// members and methods in order, with their allow flags. Scene data and mod files name these, so a
// difference here is a format change. When a change is meant, the test writes what it found to
// RegisteredTypes.actual.txt in the build folder; review it and copy it over the fixture.
#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/AniMateTypes.h"
#include "foundation/StatTypes.h"
#include "multiplayer/sync/SyncTypes.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Registration = void (*)(TypeRegistry&);

struct Folder {
    const char* name;
    Registration registration;
};

// In the game's order (app/truckgame/GameTypes.cpp): a folder's bases are registered before it.
const Folder Folders[] = {
    {"RegisterSceneTypes", RegisterSceneTypes},
    {"RegisterAssetTypes", RegisterAssetTypes},
    {"RegisterRenderTypes", RegisterRenderTypes},
    {"RegisterAudioTypes", RegisterAudioTypes},
    {"RegisterUiTypes", RegisterUiTypes},
    {"Orvex::RegisterStatTypes", Orvex::RegisterStatTypes},
    {"Orvex::RegisterAniMateTypes", Orvex::RegisterAniMateTypes},
    {"Orvex::MP::RegisterMultiPlayerSyncTypes", Orvex::MP::RegisterMultiPlayerSyncTypes},
};

std::string AllowText(Allow allow) {
    switch (allow) {
        case Allow::None:
            return "none";
        case Allow::Mods:
            return "mods";
        case Allow::Network:
            return "network";
        case Allow::ModsAndNetwork:
            return "mods+network";
    }
    return "?";
}

void DumpType(const TypeInfo& type, std::ostream& out) {
    out << "type " << type.FullName() << " : " << (type.Base() ? type.Base()->FullName() : "-")
        << (type.IsComponent() ? " component" : "") << (type.CanCreate() ? " creatable" : "") << " allow "
        << AllowText(type.AllowFlags()) << "\n";
    for (const MemberInfo& member : type.OwnMembers()) {
        out << "  " << (member.IsProperty() ? "property " : "field ") << member.Name() << " "
            << member.Codec().TypeName() << (member.CanWrite() ? "" : " read-only") << " allow "
            << AllowText(member.AllowFlags()) << "\n";
    }
    for (const MethodInfo& method : type.OwnMethods()) {
        out << "  method " << method.Name() << "(" << (method.Argument() ? method.Argument()->TypeName() : "")
            << ") allow " << AllowText(method.AllowFlags()) << "\n";
    }
}

void DumpEnum(const EnumInfo& info, std::ostream& out) {
    out << "enum " << info.FullName() << (info.IsFlags() ? " flags" : "") << "\n";
    for (const auto& member : info.Members()) out << "  " << member.name << " = " << member.value << "\n";
}

// What each folder's function adds to a fresh registry, folder by folder.
std::string DumpFolders() {
    // Member type names of records are looked up in the global registry: fill it first.
    for (const Folder& folder : Folders) TypeRegistry::Global().Use(folder.registration);
    TypeRegistry registry;
    std::ostringstream out;
    for (const Folder& folder : Folders) {
        const size_t typesBefore = registry.Types().size();
        const size_t enumsBefore = registry.Enums().size();
        registry.Use(folder.registration);
        out << "## " << folder.name << "\n";
        const auto types = registry.Types();
        for (size_t i = typesBefore; i < types.size(); ++i) DumpType(*types[i], out);
        const auto enums = registry.Enums();
        for (size_t i = enumsBefore; i < enums.size(); ++i) DumpEnum(*enums[i], out);
    }
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RegisteredTypes, EveryFolderRegistersWhatTheFixtureLists) {
    LogRecorder log;
    const std::string actualText = DumpFolders();
    EXPECT_TRUE(log.errors.empty()) << "registration logged: " << log.errors.front();
    std::ofstream("RegisteredTypes.actual.txt") << actualText;

    const std::string fixturePath =
        std::string(TRUCKGAME_SOURCE_DIR) + "/tests/registration/RegisteredTypes.txt";
    std::ifstream fixture(fixturePath);
    ASSERT_TRUE(fixture) << "cannot read " << fixturePath;
    std::stringstream expectedText;
    expectedText << fixture.rdbuf();

    const auto expected = Lines(expectedText.str());
    const auto actual = Lines(actualText);
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1 << " of " << fixturePath;
    }
    EXPECT_EQ(actual.size(), expected.size()) << "the registration lists grew or shrank";
}

// A class registered before its base keeps the registry's error, so a list in the wrong order
// (or run without the folder it builds on) is reported rather than silently losing members.
TEST(RegisteredTypes, FolderRunWithoutItsBaseFolderReportsTheMissingBase) {
    TypeRegistry registry;
    LogRecorder log;
    registry.Use(RegisterUiTypes);
    EXPECT_TRUE(log.AnyContains("Canvas: base class is not registered"));
    const TypeInfo* canvas = registry.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Base(), nullptr);
}

}  // namespace
