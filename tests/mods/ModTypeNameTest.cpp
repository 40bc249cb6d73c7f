/*
 * Checks that a type name gains a module part when qualified, loses it when resolved, and that
 * unknown names resolve to an empty result. The test types are registered first because several of
 * the names come from them.
 */
#include "mods/ModTypeName.h"

#include "tests/mods/ModTestTypes.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(ModTypeName, QualifiedNamesResolveBackToTheSameType) {
    TypeRegistry::Global().Use(ModTests::RegisterModTestTypes);
    struct Case {
        const char* typeName;
        const char* qualified;
    };
    // The module follows the type argument: List of Load belongs to Orvex, while Ref of GameObject
    // belongs to Engine.
    const Case cases[] = {
        {"Vector3", "Vector3, Engine, Version=1.0.0.0"},
        {"Map<string, float>", "Map<string, float>, Engine, Version=1.0.0.0"},
        {"List<Orvex.ModTests.Load>", "List<Orvex.ModTests.Load>, Orvex, Version=1.0.0.0"},
        {"Ref<GameObject>", "Ref<GameObject>, Engine, Version=1.0.0.0"},
        {"Orvex.ModTests.Gear", "Orvex.ModTests.Gear, Orvex, Version=1.0.0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModTypeName::Qualified(c.typeName), c.qualified);
        EXPECT_EQ(ModTypeName::Resolve(c.qualified), c.typeName);
    }
    EXPECT_EQ(ModTypeName::Resolve("float, Other, Version=2.0.0.0"), "float")
        << "the module part is not compared";
    // An unknown argument fails the whole name, and Map with an int key fails although Map with a
    // string key resolves above.
    for (const char* unknown :
         {"Orvex.Missing, Orvex", "List<Orvex.Missing>, Orvex", "", "Map<int, float>, Engine"}) {
        EXPECT_FALSE(ModTypeName::Resolve(unknown).has_value()) << unknown;
    }
}

}  // namespace
}  // namespace Orvex
