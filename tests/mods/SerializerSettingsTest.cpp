/*
 * Checks how the members of a Hauler component become mod-file text and how such text is read
 * back. The fixture gives some objects, one component and one render texture an entry in the
 * registries and leaves others out, so the tests can tell a known reference from an unknown or a
 * destroyed one. Write turns one member of the fixture's Hauler into optional text, and Read puts
 * text into a member of another Hauler. SetUp must come before either, because it finds the type
 * and fills the registries that the settings look into.
 */
#include "mods/SerializerSettings.h"

#include "mods/IDObjectPair.h"
#include "mods/ModRegistries.h"
#include "mods/ModTypeName.h"
#include "mods/PackedArray.h"
#include "tests/mods/ModTestTypes.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/HandleTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvex {
namespace {

using namespace ModTests;

class SerializerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(RegisterModTestTypes);
        type = TypeRegistry::Global().Find("Orvex.ModTests.Hauler");
        ASSERT_NE(type, nullptr);

        truck = GameObject::Create("Truck");
        depot = GameObject::Create("Depot");
        stray = GameObject::Create("Stray");
        hauler = truck->AddComponent<Hauler>();
        trailer = truck->AddComponent<Trailer>();
        // The truck and the depot get ids at the top level and the hauler gets one among the
        // truck's children. The stray object and the trailer stay without an id, for the tests
        // that write such references.
        registries.objectDictionary.Add("obj-truck", Ref<Object>(truck));
        registries.objectDictionary.Add("obj-depot", Ref<Object>(depot));
        registries.objectDictionary.GetChildrenOf(Ref<Object>(truck))->Add("cmp-hauler", Ref<Object>(hauler));

        mirror = std::make_unique<FakeRenderTexture>();
        mirror->SetName("Mirror");
        // The fixture owns the two textures, so it enters them in the handle table itself before a
        // Ref is made from the raw pointer.
        HandleTable::Adopt(*mirror);
        registries.renderTextures.push_back(Ref<Object>(mirror.get()));
        // Set up like the mirror but not added to renderTextures, so it is a live texture that the
        // registries do not know.
        unlisted = std::make_unique<FakeRenderTexture>();
        unlisted->SetName("Unlisted");
        HandleTable::Adopt(*unlisted);
    }
    void TearDown() override {
        // The handles are withdrawn while the textures still exist; the unique_ptrs free them
        // later, when the fixture is destroyed.
        HandleTable::Invalidate(*mirror);
        HandleTable::Invalidate(*unlisted);
        Engine::Reset();
    }

    const MemberInfo& Member(const char* name) const {
        const MemberInfo* member = type->FindMember(name);
        EXPECT_NE(member, nullptr) << name;
        return *member;
    }
    // The result has two ways to say nothing: the text "null" and an empty optional. The tests
    // expect one or the other depending on the reference, so the optional is passed on unchanged.
    std::optional<std::string> Write(const char* name) {
        return settings.OrvexSerializeObject(Member(name), hauler.Get());
    }
    // The stored type passed along is the member's own, so the type comparison cannot be what
    // makes a read fail here. Tests of a wrong or unknown stored type call SetMember directly.
    bool Read(Hauler& into, const char* name, const std::optional<std::string>& text, std::string& error) {
        const MemberInfo& member = Member(name);
        return settings.SetMember(member, &into, text, ModTypeName::Qualified(member.Codec()), error);
    }
    // Wraps a text as a JSON string, with quotes added and inner quotes escaped. Members whose
    // text is a JSON string around further content need this form.
    static std::string Quoted(const std::string& text) { return Json(text).dump(); }

    const TypeInfo* type = nullptr;
    // Must stay above settings: members are constructed in the order of declaration, and settings
    // is built from registries. Entries that SetUp adds afterwards are still found.
    ModRegistries registries;
    SerializerSettings settings{registries};
    Ref<GameObject> truck, depot, stray;
    Ref<Hauler> hauler;
    Ref<Trailer> trailer;
    std::unique_ptr<FakeRenderTexture> mirror, unlisted;
};

TEST_F(SerializerSettingsTest, ConvertersAreListedInTheirOrder) {
    // The names are compared as one whole list, so an added, removed or moved converter fails the
    // test.
    std::vector<std::string_view> names;
    for (const auto& converter : settings.Converters()) names.push_back(converter->Name());
    EXPECT_EQ(names, (std::vector<std::string_view>{"SceneObjectJsonConverter", "ColorJsonConverter",
                                                    "Vector3JsonConverter", "Vector2JsonConverter",
                                                    "QuaternionJsonConverter", "ComponentJsonConverter",
                                                    "DictionaryJsonConverter", "PhysicMaterialJsonConverter",
                                                    "MaterialJsonConverter", "RenderTextureJsonConverter"}));
}

TEST_F(SerializerSettingsTest, WritesEachKindOfMember) {
    hauler->paint = Color(1, 0, 0, 1);
    hauler->offset = Vector3(1, 2, 3);
    hauler->uv = Vector2(0.5f, 0.25f);
    hauler->tilt = Quaternion(0, 0, 0, 1);
    hauler->plain = Vector4(1, 2, 3, 4);
    hauler->weight = 2.5f;
    // The label has a two-byte UTF-8 character and quotation marks. The expected text keeps the
    // character's bytes as they are and escapes the quotes.
    hauler->label = "K\xC3\xBChl \"box\"";
    hauler->gear = Gear::Drive;
    hauler->target = depot;
    hauler->self = hauler;
    hauler->screen = Ref<Object>(mirror.get());

    struct Case {
        const char* member;
        std::string text;
        const char* why;
    };
    // The offset is spelled out while the other packed members are computed with PackFloats. A
    // change to the packing itself would alter both sides of the computed cases alike, and the
    // literal is what would show it. The fields of plain are in name order, which puts w before x.
    const Case cases[] = {
        {"paint", Quoted(PackedArray::PackFloats(std::vector<float>{1, 0, 0, 1})),
         "a colour packs r, g, b, a"},
        {"offset", "\"AAAAgD8AAABAAABAQA==\"", "a three-component vector packs x, y, z"},
        {"uv", Quoted(PackedArray::PackFloats(std::vector<float>{0.5f, 0.25f})), "a two-component vector"},
        {"tilt", Quoted(PackedArray::PackFloats(std::vector<float>{0, 0, 0, 1})),
         "a rotation packs x, y, z, w"},
        {"plain", R"({"w":4.0,"x":1.0,"y":2.0,"z":3.0})", "a four-component vector has no converter"},
        {"weight", "2.5", "an invariant number"},
        {"label", "\"K\xC3\xBChl \\\"box\\\"\"", "a quoted text"},
        {"gear", "3", "an enumeration value as its number"},
        {"target", "\"obj-depot\"", "a scene object as its id"},
        {"self", "\"cmp-hauler\"", "a reference to its own component as the component's id"},
        {"screen", "\"Mirror\"", "a configured render texture by name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Write(c.member), c.text) << c.member;
    }
    // Undoes the layers by hand: the member's text is a JSON string, its content is Base64, and
    // the first decoded byte is the array type.
    const auto colour = Base64::Decode(Json::parse(*Write("paint")).get<std::string>());
    EXPECT_EQ(colour.bytes[0], 0) << "colours carry ArrayType Float, not Color";
}

TEST_F(SerializerSettingsTest, ReferencesWithoutIdsAndDestroyedOnes) {
    struct Case {
        Ref<GameObject> target;
        std::optional<std::string> text;
        const char* why;
    };
    // The object gets an id before it is destroyed. The empty result therefore comes from its
    // being destroyed and not from a missing id, which would give the text "null".
    Ref<GameObject> doomed = GameObject::Create("Doomed");
    registries.objectDictionary.Add("obj-doomed", Ref<Object>(doomed));
    Object::DestroyImmediate(doomed);
    const Case cases[] = {
        {stray, "null", "an object without an id is the text null"},
        {doomed, std::nullopt, "a destroyed object is no value"},
        {{}, std::nullopt, "an empty handle is no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        hauler->target = c.target;
        EXPECT_EQ(Write("target"), c.text);
    }
    // The same holds for references other than scene objects: the trailer and the unlisted texture
    // are alive, so they give the text "null" and not an empty optional.
    hauler->other = trailer;
    EXPECT_EQ(Write("other"), "null") << "a component of a type that is not configured has no id";
    hauler->screen = Ref<Object>(unlisted.get());
    EXPECT_EQ(Write("screen"), "null") << "a render texture that is not configured";
}

TEST_F(SerializerSettingsTest, ListsBecomeArraysOfElementTexts) {
    Ref<GameObject> doomed = GameObject::Create("Doomed");
    // The list takes the object while it is alive, and the handle goes dead inside the list
    // afterwards.
    hauler->stops = {depot, doomed, truck};
    Object::DestroyImmediate(doomed);
    // Each live element is a string that itself holds JSON text, hence the escaped quotes. The
    // dead element keeps its place as a plain null, so the positions of the others do not shift.
    EXPECT_EQ(Write("stops"), R"(["\"obj-depot\"",null,"\"obj-truck\""])");

    hauler->path = {Vector3(1, 2, 3)};
    EXPECT_EQ(Write("path"), R"(["\"AAAAgD8AAABAAABAQA==\""])");
}

TEST_F(SerializerSettingsTest, DictionariesCarryKeysAndValuesTexts) {
    hauler->names = {{"a", "b"}, {"c", "d"}};
    // The text has three layers: a JSON string, inside it the text of an object, and in that
    // object two arrays whose entries are JSON texts again. The key a is therefore stored as a
    // string of three characters, quotes included.
    const auto text = Write("names");
    ASSERT_TRUE(text.has_value());
    const Json outer = Json::parse(*text);
    ASSERT_TRUE(outer.is_string()) << "the member's text holds one JSON string";
    const std::string inner = outer.get<std::string>();
    EXPECT_NE(inner.find("\n  \"keys\""), std::string::npos) << "the object text is indented by two spaces";
    const Json object = Json::parse(inner);
    EXPECT_EQ(object["keys"], Json::array({"\"a\"", "\"c\""}));
    EXPECT_EQ(object["values"], Json::array({"\"b\"", "\"d\""}));

    // TestNX returns the same layered form, so it takes two parses to reach the object.
    const std::string logged = settings.TestNX();
    const Json test = Json::parse(Json::parse(logged).get<std::string>());
    EXPECT_EQ(test["keys"], Json::array({"\"testKey1\"", "\"testKey2\"", "\"testKey3\""}));
    EXPECT_EQ(test["values"], Json::array({"\"testVal1\"", "\"testVal2\"", "\"testVal3\""}));
}

TEST_F(SerializerSettingsTest, EveryMemberReadsBackThroughTheRegistries) {
    // Nearly all these numbers have an exact binary form. The weight of 0.1f has none, so
    // comparing it for equality later shows that the text carries enough digits to restore the
    // same float.
    hauler->paint = Color(0.25f, 0.5f, 0.75f, 1);
    hauler->offset = Vector3(-1, 0.5f, 9);
    hauler->uv = Vector2(0.125f, 8);
    hauler->tilt = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    hauler->plain = Vector4(4, 3, 2, 1);
    hauler->weight = 0.1f;
    hauler->label = "Fahrer \xE2\x80\x94 J\xC3\xBCrgen";
    hauler->gear = Gear::Reverse;
    hauler->target = depot;
    hauler->self = hauler;
    hauler->screen = Ref<Object>(mirror.get());
    hauler->stops = {depot, truck};
    hauler->path = {Vector3(1, 2, 3), Vector3(4, 5, 6)};
    hauler->names = {{"front", "A"}, {"rear", "B"}};
    hauler->depots = {{"home", depot}};
    hauler->load = Load{12.5f, Vector3(0, 1, 0), truck};

    // The copy sits on another object, so a value found in it can only have come through the text.
    Ref<GameObject> copyObject = GameObject::Create("Copy");
    Ref<Hauler> copy = copyObject->AddComponent<Hauler>();
    for (const MemberInfo* member : type->Members()) {
        // The secret member and those without the Mods flag are left out, because SetMember
        // refuses a member that is not marked for mod files.
        if (member->Name() == "secret" || !HasAllow(member->AllowFlags(), Allow::Mods)) continue;
        std::string error;
        const auto text = settings.OrvexSerializeObject(*member, hauler.Get());
        EXPECT_TRUE(
            settings.SetMember(*member, copy.Get(), text, ModTypeName::Qualified(member->Codec()), error))
            << member->Name() << ": " << error;
    }
    EXPECT_EQ(copy->paint.b, 0.75f);
    EXPECT_EQ(copy->offset.z, 9.0f);
    EXPECT_EQ(copy->uv.y, 8.0f);
    EXPECT_EQ(copy->tilt.w, 0.5f);
    EXPECT_EQ(copy->plain.x, 4.0f);
    EXPECT_EQ(copy->weight, 0.1f);
    EXPECT_EQ(copy->label, hauler->label);
    EXPECT_EQ(copy->gear, Gear::Reverse);
    EXPECT_EQ(copy->target, depot);
    EXPECT_EQ(copy->self, hauler) << "the id names the registered component";
    EXPECT_EQ(copy->screen.Get(), mirror.get());
    EXPECT_EQ(copy->stops, (std::vector<Ref<GameObject>>{depot, truck}));
    ASSERT_EQ(copy->path.size(), 2u);
    EXPECT_EQ(copy->path[1].y, 5.0f);
    EXPECT_EQ(copy->names, hauler->names);
    EXPECT_EQ(copy->depots.at("home"), depot);
    // The record holds a vector and a scene reference of its own, so this also covers values
    // nested inside a member.
    EXPECT_EQ(copy->load.weight, 12.5f);
    EXPECT_EQ(copy->load.centre.y, 1.0f);
    EXPECT_EQ(copy->load.anchor, truck);
}

TEST_F(SerializerSettingsTest, ReadingRefusesBadTextAndUnmarkedMembers) {
    Hauler into;
    std::string error;
    struct Case {
        const char* member;
        std::optional<std::string> text;
        const char* why;
    };
    // In the names case two keys face one value, which is an error. That differs from a missing
    // array, which reads successfully as an empty dictionary.
    const Case failures[] = {
        {"offset", Quoted(PackedArray::PackFloats(std::vector<float>{1, 2})),
         "two floats for a vector of three"},
        {"offset", "\"not base64!\"", "a packed text that is not Base64"},
        {"offset", "3", "no packed text at all"},
        {"weight", "{\"a\": 1}", "an object for a number"},
        {"weight", "[1,", "text that is not JSON"},
        {"names", Quoted(R"({"keys": ["\"a\"", "\"b\""], "values": ["\"x\""]})"), "a key without a value"},
        {"secret", "5", "a member not marked for mod files"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.why);
        // Cleared for each case, so a message found afterwards belongs to that case and is not
        // left over from the one before.
        error.clear();
        EXPECT_FALSE(Read(into, c.member, c.text, error));
        EXPECT_FALSE(error.empty());
    }
    // The refused 5 must not have reached the member, which still has its starting value.
    EXPECT_EQ(into.secret, 0);
    std::string deep(500, '[');
    EXPECT_FALSE(Read(into, "weight", deep + std::string(500, ']'), error)) << "nesting is capped";
}

TEST_F(SerializerSettingsTest, UnknownIdsAndKeysReadAsNone) {
    Hauler into;
    // The references are filled first, so finding them empty later shows that the read cleared
    // them. An unknown id is not an error: the read succeeds and the member becomes none.
    into.target = depot;
    into.self = hauler;
    std::string error;
    ASSERT_TRUE(Read(into, "target", "\"no-such-id\"", error)) << error;
    EXPECT_FALSE(into.target) << "an id that no registry knows is none";
    ASSERT_TRUE(Read(into, "self", "\"obj-truck\"", error)) << error;
    EXPECT_FALSE(into.self) << "a scene object's id is no component";
    // The texture exists under this name, but names are looked up among the configured textures
    // only.
    ASSERT_TRUE(Read(into, "screen", "\"Unlisted\"", error)) << error;
    EXPECT_FALSE(into.screen);

    // The second key is the text "null". It is dropped together with its value "2", and the third
    // pair still matches up, which leaves a with 1 and c with 3.
    ASSERT_TRUE(Read(into, "names",
                     Quoted(R"({"keys": ["\"a\"", "null", "\"c\""], "values": ["\"1\"", "\"2\"", "\"3\""]})"),
                     error))
        << error;
    EXPECT_EQ(into.names, (std::map<std::string, std::string>{{"a", "1"}, {"c", "3"}}))
        << "a null key is skipped";
    // The dictionary still has the two entries of the step before, so its being empty afterwards
    // is the work of this read.
    ASSERT_TRUE(Read(into, "names", Quoted(R"({"keys": ["\"a\""]})"), error));
    EXPECT_TRUE(into.names.empty()) << "without both arrays the dictionary is none";

    into.stops = {depot};
    ASSERT_TRUE(Read(into, "stops", std::nullopt, error)) << error;
    EXPECT_TRUE(into.stops.empty()) << "a null value sets the member to none";
    into.weight = 3.0f;
    // None means something different by kind of member: the references and the list above were
    // emptied, while a number has no empty state and keeps its 3.0. The read still counts as a
    // success.
    ASSERT_TRUE(settings.SetMember(Member("weight"), &into, "1.5", "Orvex.NoSuchType, Orvex", error));
    EXPECT_EQ(into.weight, 3.0f) << "an unknown stored type reads as none, which leaves a number as it was";
    // Here the stored type is a known one that does not fit a number, so the read fails instead of
    // passing as none.
    EXPECT_FALSE(settings.SetMember(Member("weight"), &into, "1.5", "string, Engine, Version=1.0.0.0", error))
        << "a stored type that differs from the member's";
}

}  // namespace
}  // namespace Orvex
