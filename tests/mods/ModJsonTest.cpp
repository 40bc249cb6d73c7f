/*
 * Pins the JSON form of a mod record: the exact text the writer gives, what the reader tolerates,
 * and the message it returns for each kind of refusal. A small record and its full expected text
 * are the reference for the writer. A deeper record is written, read and written again, and
 * comparing the two texts stands in for comparing field by field. Other reader tests use
 * handwritten text, which reaches layouts and values the writer does not produce. The mapping
 * between mod types and their names is checked at the end.
 */
#include "mods/ModJson.h"

#include "mods/ModType.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

// Must match SmallModJson member by member, so a change here needs the same change there. Lists
// left unset, such as children, show that an empty list is written as [] and not left out.
ModMain SmallMod() {
    ModMain root;
    root.name = "Hauler";
    root.modType = "Vehicle";
    ModObject cab;
    cab.uniqueId = "0a1b2c3d-0000-4000-8000-000000000001";
    cab.name = "Cab";
    cab.tag = "Untagged";
    cab.layer = 8;
    cab.module = "None";
    cab.activeSelf = true;
    cab.mesh = 7;
    // The expected text lists m1 twice, so the writer must keep duplicates and their order.
    cab.materials = {"m1", "m1"};
    // The label variable has no value, which is different from an empty text; it is written as
    // null.
    cab.serializedComponents.push_back(
        {"Orvex.Light",
         "c1",
         {{"System.Single, core", "range", "2.5"}, {"System.String, core", "label", {}}}});
    root.objects.push_back(cab);
    root.materials.push_back({"m1", "Paint", true, {{"Single", "_Gloss", "0.5"}}});
    // As a double, 0.6f is about 0.60000002384, yet the expected text holds 0.6. The writer
    // therefore has to choose the shortest digits that still give the same float.
    root.physicMaterials.push_back({"p1", "Rubber", true, 0.6f, 0.8f, 0.1f, 2, 3});
    root.meshes.push_back({7, "BQ==", "AQ==", "BA=="});
    root.textures.push_back({"t1", "Decal", "iVBORw0KGgo=", "png"});
    return root;
}

// Member order, nulls for absent values and the reserved members, invariant numbers, two-space indent.
constexpr const char* SmallModJson = R"({
  "name": "Hauler",
  "modType": "Vehicle",
  "objects": [
    {
      "uniqueId": "0a1b2c3d-0000-4000-8000-000000000001",
      "name": "Cab",
      "tag": "Untagged",
      "layer": 8,
      "module": "None",
      "activeSelf": true,
      "mesh": 7,
      "serializedComponents": [
        {
          "componentType": "Orvex.Light",
          "id": "c1",
          "variables": [
            {
              "type": "System.Single, core",
              "name": "range",
              "value": "2.5"
            },
            {
              "type": "System.String, core",
              "name": "label",
              "value": null
            }
          ]
        }
      ],
      "materials": [
        "m1",
        "m1"
      ],
      "physicMaterials": [],
      "children": []
    }
  ],
  "materials": [
    {
      "id": "m1",
      "materialName": "Paint",
      "displayName": null,
      "instance": true,
      "properties": [
        {
          "type": "Single",
          "name": "_Gloss",
          "value": "0.5"
        }
      ],
      "_BaseMap": null,
      "_BaseColor": null
    }
  ],
  "physicMaterials": [
    {
      "id": "p1",
      "name": "Rubber",
      "main": true,
      "dynamicFriction": 0.6,
      "staticFriction": 0.8,
      "bounciness": 0.1,
      "frictionCombine": 2,
      "bounceCombine": 3
    }
  ],
  "meshes": [
    {
      "id": 7,
      "vertices": "BQ==",
      "triangles": "AQ==",
      "uv": "BA=="
    }
  ],
  "textures": [
    {
      "id": "t1",
      "name": "Decal",
      "data": "iVBORw0KGgo=",
      "format": "png"
    }
  ]
})";

// The whole text is compared, so a moved member, another indent or an added final newline fails
// the test.
TEST(ModJson, WritesEveryMemberInFileOrder) {
    EXPECT_EQ(ModJson::Write(SmallMod()), SmallModJson);
}

TEST(ModJson, EmptyContainerWritesEmptyArrays) {
    ModMain root;
    root.name = "Mod";
    root.modType = "Map";
    EXPECT_EQ(ModJson::Write(root), R"({
  "name": "Mod",
  "modType": "Map",
  "objects": [],
  "materials": [],
  "physicMaterials": [],
  "meshes": [],
  "textures": []
})");
}

// Adds what the small record lacks: nested children, a physic material list on an object, and
// names outside ASCII.
TEST(ModJson, ReadsBackWhatItWrote) {
    ModMain root = SmallMod();
    ModObject wheel;
    wheel.uniqueId = "w";
    wheel.name = "Rad vorne links \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x80\x94 \xE8\xBD\xA6";  // accents, dash, CJK
    wheel.physicMaterials = {"p1"};
    ModObject hub;
    hub.name = "Hub";
    wheel.children.push_back(hub);
    root.objects[0].children.push_back(wheel);

    const std::string text = ModJson::Write(root);
    const auto read = ModJson::Read(text);
    ASSERT_TRUE(read) << read.error;
    // Equal texts show that nothing the writer puts out was lost by the reader. The checks that
    // follow look at the record itself, where an absent value could be confused with a default.
    EXPECT_EQ(ModJson::Write(*read.root), text);
    const ModObject& back = read.root->objects[0].children[0];
    EXPECT_EQ(back.name, wheel.name);
    EXPECT_FALSE(back.mesh.has_value()) << "a null mesh stays absent";
    EXPECT_EQ(back.children[0].name, "Hub");
    EXPECT_FALSE(read.root->objects[0].serializedComponents[0].variables[1].value.has_value())
        << "a null member value stays null, not the text \"null\"";
}

TEST(ModJson, ReaderIgnoresLayoutUnknownMembersAndMissingOnes) {
    // One text combines several tolerances: a byte-order mark, an unknown member with nested
    // values, a missing name, and null where a text or a list belongs. Null then counts the same
    // as a missing member.
    const auto read = ModJson::Read(
        "\xEF\xBB\xBF{\"modType\":\"Trailer\",\"extra\":{\"a\":[1,2]},"
        "\"objects\":[{\"name\":\"A\",\"layer\":3.0,\"materials\":null,\"tag\":null}],\"meshes\":null}");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.root->name, "") << "a missing text keeps its default";
    EXPECT_EQ(read.root->modType, "Trailer");
    ASSERT_EQ(read.root->objects.size(), 1u);
    const ModObject& object = read.root->objects[0];
    EXPECT_EQ(object.layer, 3) << "an integral number is an integer";
    EXPECT_TRUE(object.materials.empty());
    EXPECT_EQ(object.tag, "");
    // The text has no activeSelf, and the object reads as inactive, so a record meant to be active
    // has to say so.
    EXPECT_FALSE(object.activeSelf);
    EXPECT_TRUE(read.root->meshes.empty());
}

// For a value of the wrong kind, the message gives the path from the root with array indexes, then
// the kind expected. Messages are compared whole, so rewording one in the reader breaks this test.
TEST(ModJson, ReaderRefusesWhatIsNotAModRecord) {
    struct Case {
        std::string text;
        const char* error;
    };
    // 4294967296 is 2 to the power of 32; narrowed without a range check it would become layer 0.
    // The last text is both too deep and not an object, and the expected message shows that depth
    // is reported first.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"name\": \"A\",", "not valid JSON"},
        {"[1, 2]", "not a mod record (expected a JSON object)"},
        {"{\"name\": 5}", "name: expected a text"},
        {"{\"objects\": {}}", "objects: expected an array of records"},
        {"{\"objects\": [null]}", "objects[0]: expected a record"},
        {"{\"objects\": [{\"layer\": \"8\"}]}", "objects[0].layer: expected a 32-bit integer"},
        {"{\"objects\": [{\"layer\": 4294967296}]}", "objects[0].layer: expected a 32-bit integer"},
        {"{\"objects\": [{\"children\": [{\"mesh\": 1.5}]}]}",
         "objects[0].children[0].mesh: expected a 32-bit integer or null"},
        {"{\"objects\": [{\"activeSelf\": 1}]}", "objects[0].activeSelf: expected true or false"},
        {"{\"objects\": [{\"materials\": [1]}]}", "objects[0].materials: expected an array of texts"},
        {"{\"physicMaterials\": [{\"bounciness\": \"0.5\"}]}",
         "physicMaterials[0].bounciness: expected a number"},
        {"{\"objects\": [{\"serializedComponents\": [{\"variables\": [{\"value\": 3}]}]}]}",
         "objects[0].serializedComponents[0].variables[0].value: expected a text or null"},
        {std::string(300, '[') + std::string(300, ']'), "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        const auto read = ModJson::Read(c.text);
        EXPECT_FALSE(read) << c.text.substr(0, 80);
        EXPECT_EQ(read.error, c.error) << c.text.substr(0, 80);
    }
}

TEST(ModJson, DeepButAllowedTreesRead) {
    // 100 generations of children: 200 JSON levels plus the root's two.
    std::string text = "{\"objects\":[";
    for (int i = 0; i < 100; ++i) text += "{\"name\":\"n\",\"children\":[";
    for (int i = 0; i < 100; ++i) text += "]}";
    text += "]}";
    const auto read = ModJson::Read(text);
    ASSERT_TRUE(read) << read.error;
    const ModObject* object = &read.root->objects[0];
    // Counting starts at 1 for the first object. The innermost children list is empty, so the loop
    // takes 99 steps and ends at 100.
    int depth = 1;
    while (!object->children.empty()) {
        object = &object->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, 100);
}

// JSON has no number for infinity, so it is written as a quoted name and the reader accepts that
// name where it expects a number. An ordinary number in quotes is still refused, as the bounciness
// case above shows.
TEST(ModJson, NonFiniteFrictionSurvivesAsItsName) {
    ModMain root;
    root.physicMaterials.push_back(
        {"p", "Ice", true, std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0, 0});
    const std::string text = ModJson::Write(root);
    EXPECT_NE(text.find("\"dynamicFriction\": \"Infinity\""), std::string::npos) << text;
    const auto read = ModJson::Read(text);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.root->physicMaterials[0].dynamicFriction, std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace Orvex

namespace Orvex {
namespace {

// Pins the enumerators' numbers as well as their names, so reordering the enum fails here even
// though the names would still match.
TEST(ModType, FilesHoldTheMemberNames) {
    struct Case {
        ModType type;
        int number;
        const char* name;
    };
    const Case cases[] = {{ModType::Vehicle, 0, "Vehicle"},
                          {ModType::Trailer, 1, "Trailer"},
                          {ModType::TrafficVehicle, 2, "TrafficVehicle"},
                          {ModType::TrafficTrailer, 3, "TrafficTrailer"},
                          {ModType::Map, 4, "Map"}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.number);
        EXPECT_EQ(ModTypeName(c.type), c.name);
        EXPECT_EQ(ParseModType(c.name), c.type);
    }
    EXPECT_FALSE(ParseModType("vehicle").has_value()) << "names compare exactly";
    EXPECT_FALSE(ParseModType("4").has_value()) << "files hold names, not numbers";
}

}  // namespace
}  // namespace Orvex
