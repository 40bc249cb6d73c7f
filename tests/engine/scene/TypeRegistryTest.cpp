/*
 * Exercises the type registry, through which C++ objects are read, written and called by name,
 * from JSON or plain text. RegisterTestTypes describes the sample types below, the fixture hands
 * it to the global registry, and tests then look up a TypeInfo by full name and apply its members
 * and methods to ordinary objects. Reads and calls by JSON or text take a JsonReadContext, which
 * carries where the input came from and collects errors with their paths. When a single member or
 * method of a base is used on a derived object, the pointer is first cast to the class that
 * declares it.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/AnimationCurve.h"
#include "engine/core/Gradient.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The gap between 1 and 5 matters: 2 lies within the range yet names no value, so the tests can
// check that it is refused.
enum class Mode { Off = 0, Slow = 1, Fast = 5 };
// Values are single bits and the type is registered with Flags(), so 3 is valid as Left plus
// Right, while 4 is refused because no value has that bit.
enum class Lights : unsigned { None = 0, Left = 1, Right = 2 };

struct Inner {
    int level = 0;
    std::string tag;
};

// Holds one field for each kind of value the registry converts. The tests pick fields by their
// registered names, so a new kind needs a field here, a registration and rows in the tables.
struct Sample {
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Mode mode = Mode::Off;
    Lights lights = Lights::None;
    Vector2 size;
    Vector3 position;
    Vector4 bounds;
    Quaternion rotation;
    Color tint;
    Color32 tint32;
    std::vector<int> numbers;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so
    // code that works for other lists may not work for it.
    std::vector<bool> switches;
    std::map<std::string, float> weights;
    Inner inner;
    std::vector<Inner> inners;
    Vector2Int cell;
    Rect area;
    LayerMask mask;
    AnimationCurve curve;
    Gradient gradient;
};

// Offers each way a member can be bound: plain fields, a getter and setter pair, a read-only
// getter, and methods with and without an argument.
class Gauge {
public:
    virtual ~Gauge() = default;
    float Value() const { return value; }
    // Negative input becomes 0, which lets a test tell a write through this setter from a direct
    // write to the field.
    void SetValue(float v) { value = v < 0 ? 0 : v; }
    int Calls() const { return calls; }
    void Reset() { ++calls, value = 0; }
    void Add(int amount) { value += static_cast<float>(amount); }
    void SetMode(Mode m) { mode = m; }
    // Since C++17 noexcept is part of a member function's type, so binding this one needs support
    // of its own.
    void Halve() noexcept { value /= 2; }
    // With two overloads, &Gauge::Scale alone does not say which one is meant. The registration
    // therefore wraps the calls in lambdas, where the argument type decides: a float picks this
    // one and the literal 2 the other.
    void Scale(float by) { value *= by; }
    void Scale(int by) { value *= static_cast<float>(by); }
    Mode mode = Mode::Off;
    std::string unit = "km/h";
    // Registered without an access mark, so that the tests can show what outside input may not
    // reach.
    std::string secret;

private:
    float value = 0;
    int calls = 0;
};

class DualGauge : public Gauge {
public:
    float second = 0;
};

// Tween-like polymorphic records, as a component's list of extensions holds them.
struct Step {
    // Besides making deletion through the base correct, the virtual destructor makes the type
    // polymorphic, so the real class of a stored step can be found at run time.
    virtual ~Step() = default;
    float duration = 1;
};
struct MoveStep : Step {
    Vector3 to;
};
struct FadeStep : Step {
    float alpha = 1;
};
struct Holder {
    std::vector<std::shared_ptr<Step>> steps;
};

// A record that mirrors a table into a stored list, like the serialisable dictionaries.
struct Table {
    std::map<int, std::string> live;
    std::vector<std::string> stored;
    int afterLoadCalls = 0;
    // Clears first, so that storing twice does not double the entries. The map is walked in
    // ascending key order, which makes the output independent of insertion order: keys 2 and 1
    // give "1=a", "2=b".
    void OnBeforeStore() {
        stored.clear();
        for (auto& [key, value] : live) stored.push_back(std::to_string(key) + "=" + value);
    }
    // Rebuilds the map purely from the stored list, dropping anything it held before. The counter
    // lets a test confirm that the hook ran exactly once per load.
    void OnAfterLoad() {
        ++afterLoadCalls;
        live.clear();
        for (const auto& entry : stored) {
            // Splits at the first '=', so a value may itself contain one: "2=b" gives key 2 and
            // value "b". The key part must start with an integer, since std::stoi throws
            // otherwise.
            const auto eq = entry.find('=');
            live[std::stoi(entry.substr(0, eq))] = entry.substr(eq + 1);
        }
    }
    // Only the list is described, so the map reaches JSON solely through the two hooks.
    static void Reflect(TypeBuilder<Table>& type) { type.Field("stored", &Table::stored); }
};
// A record described by its own Reflect function, holding records of its own kind.
struct Node {
    // A list of the type inside itself allows nesting of any depth, which is what the depth cap is
    // tested with.
    std::vector<Node> children;
    static void Reflect(TypeBuilder<Node>& type) { type.Field("children", &Node::children); }
};

struct TableHolder {
    Table table;
};

// Classes that keep their member lists beside them and are registered by a plain list.
struct Wheel {
    float radius = 0.5f;
    static void Reflect(TypeBuilder<Wheel>& type) { type.Field("radius", &Wheel::radius); }
};
struct SteeredWheel : Wheel {
    float maxAngle = 30.0f;
    static void Reflect(TypeBuilder<SteeredWheel>& type) {
        // Naming the base brings in its members ahead of this class's own. The mark applies to
        // this one field and leaves the inherited radius unmarked.
        type.Base<Wheel>().Field("maxAngle", &SteeredWheel::maxAngle, Allow::Mods);
    }
};

// The strings given here are the public names used as JSON keys and type tags, so renaming one
// breaks the tables below even if the C++ member keeps its name. Types with a Reflect function are
// passed whole to Register; the others are described in place.
void RegisterTestTypes(TypeRegistry& registry) {
    registry.Register<Wheel>("Test.Wheel");
    registry.Register<SteeredWheel>("Test.SteeredWheel");
    registry.Enum<Mode>("Test.Mode")
        .Value("Off", Mode::Off)
        .Value("Slow", Mode::Slow)
        .Value("Fast", Mode::Fast);
    registry.Enum<Lights>("Test.Lights")
        .Value("None", Lights::None)
        .Value("Left", Lights::Left)
        .Value("Right", Lights::Right)
        .Flags();
    registry.Class<Inner>("Test.Inner").Field("level", &Inner::level).Field("tag", &Inner::tag);
    registry.Class<Sample>("Test.Sample")
        .Field("flag", &Sample::flag)
        .Field("count", &Sample::count)
        .Field("small", &Sample::small)
        .Field("ratio", &Sample::ratio)
        .Field("precise", &Sample::precise)
        .Field("label", &Sample::label)
        .Field("mode", &Sample::mode)
        .Field("lights", &Sample::lights)
        .Field("size", &Sample::size)
        .Field("position", &Sample::position)
        .Field("bounds", &Sample::bounds)
        .Field("rotation", &Sample::rotation)
        .Field("tint", &Sample::tint)
        .Field("tint32", &Sample::tint32)
        .Field("numbers", &Sample::numbers)
        .Field("switches", &Sample::switches)
        .Field("weights", &Sample::weights)
        .Field("inner", &Sample::inner)
        .Field("inners", &Sample::inners)
        .Field("cell", &Sample::cell)
        .Field("area", &Sample::area)
        .Field("mask", &Sample::mask)
        .Field("curve", &Sample::curve)
        .Field("gradient", &Sample::gradient);
    // The mark on the class decides who may create it, and the marks on members decide who may
    // write or call them. They are separate: "secret" stays closed to mods although the class is
    // open to them, and "value" is open to the network only.
    registry.Class<Gauge>("Test.Gauge")
        .Allow(Allow::Mods)
        .Field("unit", &Gauge::unit, Allow::Mods)
        .Field("secret", &Gauge::secret)
        .Property("value", &Gauge::Value, &Gauge::SetValue, Allow::Network)
        .Field("mode", &Gauge::mode)
        .ReadOnlyProperty("calls", &Gauge::Calls)
        // A getter that keeps state of its own: too big to be kept inline in the member.
        .ReadOnlyProperty("display",
                          [suffix = std::string(" in the gauge's own unit")](Gauge& gauge) {
                              // The cast drops the fraction, so a gauge at 12.0 reads as "12"
                              // followed by the captured suffix.
                              return std::to_string(static_cast<int>(gauge.Value())) + suffix;
                          })
        .Method("Reset", &Gauge::Reset, Allow::Network)
        .Method("Add", &Gauge::Add)
        .Method("SetMode", &Gauge::SetMode)
        .Method("Halve", &Gauge::Halve)
        .Method("ScaleBy", [](Gauge& gauge, float by) { gauge.Scale(by); })
        .Method("Double", [](Gauge& gauge) { gauge.Scale(2); });
    registry.Class<DualGauge>("Test.DualGauge").Base<Gauge>().Field("second", &DualGauge::second);
    registry.Class<Step>("Test.Step").Field("duration", &Step::duration);
    // The class is open to mods but the inherited "duration" is not, so a mod may create this step
    // yet not set that field.
    registry.Class<MoveStep>("Test.MoveStep").Base<Step>().Field("to", &MoveStep::to).Allow(Allow::Mods);
    registry.Class<FadeStep>("Test.FadeStep").Base<Step>().Field("alpha", &FadeStep::alpha);
    // The list itself must be open to mods. Otherwise the tests of denied records would be stopped
    // here, before the rules for the elements came into play.
    registry.Class<Holder>("Test.Holder").Field("steps", &Holder::steps, Allow::Mods);
    registry.Class<TableHolder>("Test.TableHolder").Field("table", &TableHolder::table);
}

class TypeRegistryTest : public ::testing::Test {
protected:
    // Runs before each test against one global registry, so the same two functions are passed
    // again and again, and the types stay registered between tests.
    void SetUp() override {
        TypeRegistry::Global().Use(RegisterSceneTypes);
        TypeRegistry::Global().Use(RegisterTestTypes);
    }
    // Returns a reference to the registry's own entry, not a copy, so tests may compare addresses
    // to show that two lookups found the same type.
    const TypeInfo& Type(std::string_view name) {
        const TypeInfo* info = TypeRegistry::Global().Find(name);
        EXPECT_NE(info, nullptr) << name;
        return *info;
    }
};

TEST_F(TypeRegistryTest, RegisterDescribesEachClassByItsOwnReflect) {
    const TypeInfo& steered = Type("Test.SteeredWheel");
    ASSERT_NE(steered.Base(), nullptr);
    EXPECT_EQ(steered.Base()->FullName(), "Test.Wheel");
    const auto members = steered.Members();
    // Members() includes inherited ones: radius from the base, then maxAngle. The base's own list
    // still has just its single entry, checked at the end.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->Name(), "radius");
    EXPECT_EQ(members[1]->Name(), "maxAngle");
    EXPECT_EQ(members[1]->AllowFlags(), Allow::Mods);
    EXPECT_EQ(Type("Test.Wheel").Members().size(), 1u);
}

TEST_F(TypeRegistryTest, FindsTypesByFullNameAndCppTypeWithTheirBase) {
    const TypeInfo& dual = Type("Test.DualGauge");
    // Lookup by C++ type must give the very same entry as lookup by name, hence the comparison of
    // addresses.
    EXPECT_EQ(TypeRegistry::Global().Find(typeid(DualGauge)), &dual);
    EXPECT_EQ(dual.Name(), "DualGauge");
    ASSERT_NE(dual.Base(), nullptr);
    EXPECT_EQ(dual.Base()->FullName(), "Test.Gauge");
    EXPECT_TRUE(dual.IsA(Type("Test.Gauge")));
    EXPECT_FALSE(Type("Test.Gauge").IsA(dual));
    EXPECT_EQ(TypeRegistry::Global().Find("Test.Missing"), nullptr);
}

TEST_F(TypeRegistryTest, ListsMembersBaseFirstInDeclaredOrder) {
    std::vector<std::string> names;
    // Methods such as "Reset" are absent from this list, as they are looked up separately with
    // FindMethod.
    for (const MemberInfo* member : Type("Test.DualGauge").Members()) names.push_back(member->Name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"unit", "secret", "value", "mode", "calls", "display", "second"}));
}

TEST_F(TypeRegistryTest, ReadsAndWritesEveryValueKindAsJson) {
    struct Case {
        const char* member;
        const char* json;     // read from
        const char* written;  // written back (compact JSON)
        const char* text;     // text form
    };
    // Whole numbers such as 7.0 are accepted for an integer. A float is written in its short form,
    // 0.1, without the extra digits a double would show, and gets ".0" in JSON but not in text.
    // Object keys come out in alphabetical order, so "w" precedes "x". Flags and masks combine
    // into numbers: Left and Right give 1 + 2 = 3, and the two layer names give 1 + 32 = 33. Text
    // forms of strings carry no quotes or escapes.
    const Case cases[] = {
        {"flag", "true", "true", "true"},
        {"count", "-42", "-42", "-42"},
        {"count", "7.0", "7", "7"},
        {"small", "255", "255", "255"},
        {"ratio", "0.1", "0.1", "0.1"},
        {"ratio", "1500", "1500.0", "1500"},
        {"precise", "0.30000000000000004", "0.30000000000000004", "0.30000000000000004"},
        {"label", R"("Truck \"A\"")", R"("Truck \"A\"")", R"(Truck "A")"},
        {"mode", R"("Fast")", R"("Fast")", "Fast"},
        {"mode", "1", R"("Slow")", "Slow"},
        {"lights", "3", "3", "3"},
        {"size", "[1, 2]", R"({"x":1.0,"y":2.0})", "(1, 2)"},
        {"position", R"({"x":1.5,"y":-2,"z":0.25})", R"({"x":1.5,"y":-2.0,"z":0.25})", "(1.5, -2, 0.25)"},
        {"bounds", "[1, 2, 3, 4]", R"({"w":4.0,"x":1.0,"y":2.0,"z":3.0})", "(1, 2, 3, 4)"},
        {"rotation", R"({"x":0,"y":0,"z":0,"w":1})", R"({"w":1.0,"x":0.0,"y":0.0,"z":0.0})", "(0, 0, 0, 1)"},
        {"tint", R"({"r":1,"g":0.5,"b":0,"a":1})", R"({"a":1.0,"b":0.0,"g":0.5,"r":1.0})", "(1, 0.5, 0, 1)"},
        {"tint32", "[255, 128, 0, 255]", R"({"a":255,"b":0,"g":128,"r":255})", "(255, 128, 0, 255)"},
        {"numbers", "[3, 1, 2]", "[3,1,2]", "[3,1,2]"},
        {"switches", "[true, false]", "[true,false]", "[true,false]"},
        {"weights", R"({"b": 2, "a": 0.5})", R"({"a":0.5,"b":2.0})", R"({"a":0.5,"b":2.0})"},
        {"inner", R"({"level": 3, "tag": "x"})", R"({"level":3,"tag":"x"})", R"({"level":3,"tag":"x"})"},
        {"inners", R"([{"level": 1}, {"tag": "t"}])", R"([{"level":1,"tag":""},{"level":0,"tag":"t"}])",
         R"([{"level":1,"tag":""},{"level":0,"tag":"t"}])"},
        {"cell", "[3, -4]", R"({"x":3,"y":-4})", "(3, -4)"},
        {"area", R"({"x": 0, "y": 0.5, "width": 2, "height": 1})",
         R"({"height":1.0,"width":2.0,"x":0.0,"y":0.5})", "(0, 0.5, 2, 1)"},
        {"mask", R"(["Default", "UI"])", "33", "33"},
        {"mask", "4", "4", "4"},
        {"curve", R"({"keys": [{"time": 0, "value": 1}]})",
         R"({"keys":[{"inTangent":0.0,"outTangent":0.0,"time":0.0,"value":1.0}]})",
         R"({"keys":[{"inTangent":0.0,"outTangent":0.0,"time":0.0,"value":1.0}]})"},
    };
    const TypeInfo& type = Type("Test.Sample");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " <- " + c.json);
        // A new object for each row, so fields missing from the JSON show their defaults, such as
        // the empty tag in the first inner record.
        Sample sample;
        const MemberInfo* member = type.FindMember(c.member);
        ASSERT_NE(member, nullptr);
        JsonReadContext read;
        EXPECT_TRUE(member->Read(&sample, Json::parse(c.json), read)) << read.ErrorText();
        JsonWriteContext write;
        EXPECT_EQ(member->Write(&sample, write).dump(), c.written);
        EXPECT_EQ(member->GetText(&sample), c.text);

        // The text form reads back to the same value.
        Sample fromText;
        JsonReadContext textRead;
        EXPECT_TRUE(member->SetText(&fromText, c.text, textRead)) << textRead.ErrorText();
        // Compared through its JSON form, which spares the value types from needing an equality
        // operator.
        EXPECT_EQ(member->Write(&fromText, write).dump(), c.written);
    }
}

TEST_F(TypeRegistryTest, ReadsLooseTextForms) {
    struct Case {
        const char* member;
        const char* text;
        const char* written;
    };
    // Hand-typed text is taken more freely than JSON: letter case in booleans, spaces around a
    // number, a leading plus, and vectors with or without brackets and commas. An enum also
    // accepts its number, so "5" gives Fast.
    const Case cases[] = {
        {"flag", "True", "true"},
        {"flag", "0", "false"},
        {"count", " 12 ", "12"},
        {"position", "1 2 3", R"({"x":1.0,"y":2.0,"z":3.0})"},
        {"position", "(1,2,3)", R"({"x":1.0,"y":2.0,"z":3.0})"},
        {"mode", "5", R"("Fast")"},
        {"ratio", "+2.5", "2.5"},
        {"lights", "Right", R"("Right")"},
    };
    const TypeInfo& type = Type("Test.Sample");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " <- " + c.text);
        Sample sample;
        JsonReadContext read;
        JsonWriteContext write;
        const MemberInfo* member = type.FindMember(c.member);
        EXPECT_TRUE(member->SetText(&sample, c.text, read)) << read.ErrorText();
        EXPECT_EQ(member->Write(&sample, write).dump(), c.written);
    }
}

TEST_F(TypeRegistryTest, RejectsValuesThatDoNotFitAndKeepsTheOldValue) {
    struct Case {
        const char* member;
        const char* json;
        const char* error;  // part of the message
    };
    // Several rows sit just outside a limit: 256 and -1 for an 8-bit field, 3000000000 against the
    // int32 maximum of 2147483647, and 2 in the gap of Mode. The position row with "q" has a valid
    // "x" first, which must not be applied before the unknown part is found.
    const Case cases[] = {
        {"count", "2.5", "integer"},
        {"count", "3000000000", "fits int32"},
        {"small", "256", "fits uint8"},
        {"small", "-1", "fits uint8"},
        {"flag", R"("yes")", "bool"},
        {"ratio", R"("fast")", "number"},
        {"label", "12", "text"},
        {"mode", R"("Medium")", "not a member of Test.Mode"},
        {"mode", "2", "not a value of Test.Mode"},
        {"lights", "4", "not a value of Test.Lights"},
        {"position", "[1, 2]", "3 numbers"},
        {"position", R"({"x": 1, "q": 2})", "unknown component"},
        {"tint32", "[256, 0, 0, 0]", "0 to 255"},
        {"numbers", R"({"a": 1})", "list"},
        {"inner", R"({"levels": 1})", "no field \"levels\""},
        {"cell", "[1.5, 2]", "whole numbers"},
        {"mask", R"(["Nope"])", "unknown layer"},
    };
    const TypeInfo& type = Type("Test.Sample");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " <- " + c.json);
        Sample sample;
        // Start values other than the defaults, so that a failed read which zeroed the field would
        // be seen.
        sample.count = 9;
        sample.small = 9;
        sample.mode = Mode::Slow;
        sample.position = Vector3{4, 5, 6};
        JsonReadContext read;
        JsonWriteContext write;
        const MemberInfo* member = type.FindMember(c.member);
        const std::string before = member->Write(&sample, write).dump();
        EXPECT_FALSE(member->Read(&sample, Json::parse(c.json), read));
        ASSERT_FALSE(read.Errors().empty());
        EXPECT_NE(read.Errors().front().message.find(c.error), std::string::npos) << read.ErrorText();
        // Records are read field by field and may keep good fields beside a bad one, as the
        // whole-record test shows, so the promise of no change is checked for the other kinds
        // only.
        if (std::string(c.member) != "inner") {
            EXPECT_EQ(member->Write(&sample, write).dump(), before) << "a rejected value changes nothing";
        }
    }
}

TEST_F(TypeRegistryTest, CurvesAndGradientsReadFromTheirKeys) {
    Sample sample;
    JsonReadContext read;
    ASSERT_TRUE(Type("Test.Sample")
                    .ReadMembers(&sample, Json::parse(R"({
        "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                           {"time": 2, "value": 2, "inTangent": 1, "outTangent": 1}]},
        "gradient": {"mode": "Fixed", "colorKeys": [{"color": {"r": 1, "g": 0, "b": 0, "a": 1}, "time": 0},
                                                    {"color": {"r": 0, "g": 0, "b": 1, "a": 1}, "time": 0.5}],
                     "alphaKeys": [{"alpha": 1, "time": 0}]}})"),
                                 read))
        << read.ErrorText();
    // The keys run from (0, 0) to (2, 2) with every tangent at 1, so the curve is a straight line
    // and gives 1 at time 1. Lost tangents would not be caught by the key values alone.
    EXPECT_NEAR(sample.curve.Evaluate(1.0f), 1.0f, 1e-5);
    EXPECT_EQ(sample.gradient.mode, GradientMode::Fixed);
    EXPECT_EQ(sample.gradient.ColorKeys().size(), 2u);
    EXPECT_EQ(sample.gradient.Evaluate(0.0f).r, 1.0f);
    // Time 1 lies beyond the last colour key at 0.5, so the gradient holds that key's blue.
    EXPECT_EQ(sample.gradient.Evaluate(1.0f).b, 1.0f);
}

TEST_F(TypeRegistryTest, ReadsAWholeRecordReportingEachBadFieldAtItsPlace) {
    Sample sample;
    JsonReadContext read;
    // Contains three separate mistakes: text for a number, the same inside the second list
    // element, and a field that does not exist. The read reports failure but carries on past each
    // of them.
    const Json json = Json::parse(R"({
        "count": 4, "ratio": "x", "label": "ok",
        "inners": [{"level": 1}, {"level": "two"}, {"level": 3}],
        "colour": 1
    })");
    EXPECT_FALSE(Type("Test.Sample").ReadMembers(&sample, json, read));
    EXPECT_EQ(sample.count, 4);
    EXPECT_EQ(sample.label, "ok");
    // The bad element keeps its slot, so the later ones do not shift to other indices.
    ASSERT_EQ(sample.inners.size(), 3u);
    EXPECT_EQ(sample.inners[0].level, 1);
    EXPECT_EQ(sample.inners[2].level, 3) << "elements after a bad one still load";
    std::vector<std::string> paths;
    for (const auto& error : read.Errors()) paths.push_back(error.path);
    // List indices count from 0, so the second element appears as "/inners/1/level". The
    // comparison also fixes the order of the errors, so visiting fields in another order would
    // fail here.
    EXPECT_EQ(paths, (std::vector<std::string>{"/ratio", "/inners/1/level", "/colour"}));
}

TEST_F(TypeRegistryTest, PropertiesGoThroughTheirAccessorsAndReadOnlyOnesAreNotStored) {
    const TypeInfo& type = Type("Test.Gauge");
    Gauge gauge;
    JsonReadContext read;
    // The read succeeds although the setter stores 0 instead of -3: adjusting a value is the
    // setter's business and not a conversion error.
    EXPECT_TRUE(type.FindMember("value")->Read(&gauge, Json(-3.0), read));
    EXPECT_EQ(gauge.Value(), 0.0f) << "the setter's clamp ran";
    EXPECT_TRUE(type.FindMember("value")->SetText(&gauge, "2.5", read));
    EXPECT_EQ(gauge.Value(), 2.5f);
    EXPECT_FALSE(type.FindMember("calls")->Read(&gauge, Json(3), read));
    JsonWriteContext write;
    // A read-only property is left out when storing, since reading the record back would then fail
    // on it.
    const Json stored = type.WriteMembers(&gauge, write);
    EXPECT_FALSE(stored.contains("calls"));
    EXPECT_EQ(stored["value"], 2.5);
    EXPECT_EQ(type.FindMember("calls")->Get<int>(&gauge), 0);
    // The typed getter returns an optional, empty when the requested type differs from the
    // member's. An int is not converted to float for the caller.
    EXPECT_FALSE(type.FindMember("calls")->Get<float>(&gauge).has_value()) << "typed access checks the type";
    EXPECT_TRUE(type.FindMember("value")->Set<float>(&gauge, 7.0f));
    EXPECT_EQ(gauge.Value(), 7.0f);
}

TEST_F(TypeRegistryTest, TheDirectReadGivesWhatTheCheckedReadGivesForEveryKindOfReader) {
    const TypeInfo& dual = Type("Test.DualGauge");
    DualGauge gauge;
    gauge.SetValue(12.0f);
    gauge.unit = "mph";
    gauge.second = 3.5f;
    gauge.mode = Mode::Fast;
    // These members belong to the base class, so they need a pointer to the Gauge part. It travels
    // as void*, so the compiler cannot catch a wrong pointer, and the direct read needs the exact
    // type named by the caller as well.
    void* base = dual.CastTo(&gauge, Type("Test.Gauge"));
    const MemberInfo& value = *dual.FindMember("value");
    const MemberInfo& unit = *dual.FindMember("unit");
    const MemberInfo& display = *dual.FindMember("display");
    EXPECT_EQ(value.GetUnchecked<float>(base), 12.0f) << "a getter member function";
    EXPECT_EQ(value.Get<float>(base), 12.0f);
    EXPECT_EQ(unit.GetUnchecked<std::string>(base), "mph") << "a field of the base";
    EXPECT_EQ(dual.FindMember("second")->GetUnchecked<float>(&gauge), 3.5f) << "a field of the class";
    EXPECT_EQ(dual.FindMember("mode")->GetUnchecked<Mode>(base), Mode::Fast);
    // This getter holds a string of its own, so it covers a reader that is stored differently from
    // a plain field or member function.
    EXPECT_EQ(display.GetUnchecked<std::string>(base), "12 in the gauge's own unit")
        << "a getter with state of its own";
    EXPECT_EQ(display.Get<std::string>(base), "12 in the gauge's own unit");
    EXPECT_EQ(display.Type(), std::type_index(typeid(std::string)));
    gauge.SetValue(4.0f);
    EXPECT_EQ(value.GetUnchecked<float>(base), 4.0f) << "reads the live value, not a copy";
}

TEST_F(TypeRegistryTest, MembersOfABaseAreReachedThroughADerivedObject) {
    const TypeInfo& dual = Type("Test.DualGauge");
    DualGauge gauge;
    JsonReadContext read;
    // A whole-record read takes the derived object as it is and reaches the inherited "unit" and
    // "value" itself, without a cast by the caller.
    EXPECT_TRUE(dual.ReadMembers(&gauge, Json::parse(R"({"unit": "mph", "value": 4, "second": 2})"), read))
        << read.ErrorText();
    EXPECT_EQ(gauge.unit, "mph");
    EXPECT_EQ(gauge.Value(), 4.0f);
    EXPECT_EQ(gauge.second, 2.0f);
    EXPECT_EQ(dual.CastTo(&gauge, Type("Test.Gauge")), static_cast<Gauge*>(&gauge));
    // Casting to an unrelated class gives null, so a caller can tell a wrong type from a valid
    // pointer.
    EXPECT_EQ(dual.CastTo(&gauge, Type("Test.Step")), nullptr);
}

TEST_F(TypeRegistryTest, OutsideInputReachesOnlyWhatIsMarkedForIt) {
    struct Case {
        InputOrigin origin;
        const char* member;
        bool allowed;
    };
    // The marks do not rank the origins: "value" is open to the network yet closed to mods, and
    // "unit" is the reverse. Input from the game itself needs no mark.
    const Case cases[] = {
        {InputOrigin::Game, "secret", true},     {InputOrigin::Mod, "secret", false},
        {InputOrigin::Network, "secret", false}, {InputOrigin::Mod, "unit", true},
        {InputOrigin::Network, "unit", false},   {InputOrigin::Network, "value", true},
        {InputOrigin::Mod, "value", false},
    };
    const TypeInfo& type = Type("Test.Gauge");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        Gauge gauge;
        JsonReadContext read(c.origin);
        const MemberInfo* member = type.FindMember(c.member);
        // "value" is the one property in the table and takes a number, while the other two are
        // strings. Giving each its proper type means a refusal can only come from the origin.
        const bool written = member->IsProperty() ? member->Read(&gauge, Json(1.0), read)
                                                  : member->Read(&gauge, Json("x"), read);
        EXPECT_EQ(written, c.allowed) << read.ErrorText();
        // The text route must apply the same rule. "1" is valid both as a number and as a string,
        // and the context is reused, so an earlier error in it must not decide this result.
        EXPECT_EQ(member->SetText(&gauge, "1", read), c.allowed);
    }

    JsonReadContext fromMod(InputOrigin::Mod);
    EXPECT_NE(TypeRegistry::Global().FindCreatable("Test.Gauge", fromMod), nullptr);
    EXPECT_EQ(TypeRegistry::Global().FindCreatable("Test.Inner", fromMod), nullptr)
        << "types default to deny";
    JsonReadContext fromNetwork(InputOrigin::Network);
    // The class is marked for mods alone. Having members open to the network does not let the
    // network create it.
    EXPECT_EQ(TypeRegistry::Global().FindCreatable("Test.Gauge", fromNetwork), nullptr);
    // A context made without an origin acts as the game's own input, which may create even the
    // unmarked Inner.
    JsonReadContext fromGame;
    EXPECT_NE(TypeRegistry::Global().FindCreatable("Test.Inner", fromGame), nullptr);
}

TEST_F(TypeRegistryTest, CallsMethodsByNameWithNoArgumentOrOne) {
    const TypeInfo& type = Type("Test.DualGauge");
    DualGauge gauge;
    gauge.SetValue(5);
    // Receives the class that declares the method, here Gauge, because the object must be cast to
    // that class before the call.
    const TypeInfo* owner = nullptr;
    const MethodInfo* add = type.FindMethod("Add", &owner);
    ASSERT_NE(add, nullptr);
    void* asGauge = type.CastTo(&gauge, *owner);
    JsonReadContext read;
    // The three ways to pass an argument add up: 5 + 3 from JSON, + 2 from text, + 1 typed gives
    // 11. The refused calls that follow must leave it at 11.
    EXPECT_TRUE(add->Invoke(asGauge, Json(3), read));
    EXPECT_TRUE(add->InvokeText(asGauge, "2", read));
    EXPECT_TRUE(add->InvokeWith<int>(asGauge, 1));
    EXPECT_EQ(gauge.Value(), 11.0f);
    EXPECT_FALSE(add->Invoke(asGauge, read)) << "a missing argument is an error";
    EXPECT_FALSE(add->Invoke(asGauge, Json("many"), read));
    EXPECT_FALSE(add->InvokeWith<float>(asGauge, 1.0f)) << "typed calls check the argument type";
    EXPECT_EQ(gauge.Value(), 11.0f);

    EXPECT_TRUE(type.FindMethod("SetMode")->Invoke(asGauge, Json("Fast"), read));
    EXPECT_EQ(gauge.mode, Mode::Fast);
    EXPECT_TRUE(type.FindMethod("Reset")->Invoke(asGauge, read));
    EXPECT_EQ(gauge.Calls(), 1);
    EXPECT_FALSE(type.FindMethod("Reset")->Invoke(asGauge, Json(1), read)) << "no argument expected";

    // Starts from 3: doubled to 6, scaled by 1.5 to 9, halved to 4.5. A method that was skipped or
    // run twice would change the result.
    gauge.SetValue(3);
    EXPECT_TRUE(type.FindMethod("Double")->Invoke(asGauge, read));
    EXPECT_TRUE(type.FindMethod("ScaleBy")->InvokeText(asGauge, "1.5", read));
    EXPECT_TRUE(type.FindMethod("Halve")->Invoke(asGauge, read));
    EXPECT_EQ(gauge.Value(), 4.5f) << "callables and noexcept members are methods too";

    JsonReadContext fromNetwork(InputOrigin::Network);
    // Reset is marked for the network and Add is not, so the origin is checked for each method and
    // not once for the object.
    EXPECT_TRUE(type.FindMethod("Reset")->Invoke(asGauge, fromNetwork));
    EXPECT_FALSE(type.FindMethod("Add")->Invoke(asGauge, Json(1), fromNetwork)) << "methods default to deny";
    EXPECT_EQ(type.FindMethod("Missing"), nullptr);
}

TEST_F(TypeRegistryTest, PolymorphicListsKeepEachRecordsClass) {
    const TypeInfo& type = Type("Test.Holder");
    Holder holder;
    holder.steps.push_back(std::make_shared<MoveStep>());
    static_cast<MoveStep&>(*holder.steps[0]).to = Vector3{1, 2, 3};
    holder.steps.push_back(std::make_shared<FadeStep>());
    holder.steps[1]->duration = 2;
    // An empty entry is stored as JSON null and read back as null, so the records after it would
    // keep their positions.
    holder.steps.push_back(nullptr);
    JsonWriteContext write;
    const Json stored = type.WriteMembers(&holder, write);
    // The tag holds the registered full name of the real class, not that of the list's element
    // type. Reading uses it to choose which class to create.
    EXPECT_EQ(stored["steps"][0]["$type"], "Test.MoveStep");
    EXPECT_EQ(stored["steps"][1]["$type"], "Test.FadeStep");
    EXPECT_TRUE(stored["steps"][2].is_null());

    Holder copy;
    JsonReadContext read;
    ASSERT_TRUE(type.ReadMembers(&copy, stored, read)) << read.ErrorText();
    ASSERT_EQ(copy.steps.size(), 3u);
    // The cast checks that an object of the derived class was created; a plain Step would have
    // lost "to".
    auto* move = dynamic_cast<MoveStep*>(copy.steps[0].get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->to.z, 3.0f);
    auto* fade = dynamic_cast<FadeStep*>(copy.steps[1].get());
    ASSERT_NE(fade, nullptr);
    // 2 differs from the default of 1, so this shows that the inherited field was stored along
    // with the derived ones.
    EXPECT_EQ(fade->duration, 2.0f);
    EXPECT_EQ(copy.steps[2], nullptr);
}

TEST_F(TypeRegistryTest, PolymorphicRecordsRejectForeignUnknownAndDeniedClasses) {
    struct Case {
        InputOrigin origin;
        const char* json;
        const char* error;
    };
    // The rows fail at successive stages: a known class that is not a step, a name that is not
    // registered, a tag that is not text, a class mods may not create, and a class they may create
    // but with a field they may not write.
    const Case cases[] = {
        {InputOrigin::Game, R"({"steps": [{"$type": "Test.Inner"}]})", "is not a Test.Step"},
        {InputOrigin::Game, R"({"steps": [{"$type": "Test.Nope"}]})", "unknown type"},
        {InputOrigin::Game, R"({"steps": [{"$type": 3}]})", "type name"},
        {InputOrigin::Mod, R"({"steps": [{"$type": "Test.FadeStep"}]})", "may not be created"},
        {InputOrigin::Mod, R"({"steps": [{"$type": "Test.MoveStep", "duration": 2}]})", "may not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Holder holder;
        JsonReadContext read(c.origin);
        EXPECT_FALSE(Type("Test.Holder").ReadMembers(&holder, Json::parse(c.json), read));
        ASSERT_FALSE(read.Errors().empty());
        EXPECT_NE(read.ErrorText().find(c.error), std::string::npos) << read.ErrorText();
    }
    Holder holder;
    JsonReadContext fromMod(InputOrigin::Mod);
    EXPECT_TRUE(Type("Test.Holder")
                    .ReadMembers(&holder, Json::parse(R"({"steps":[{"$type":"Test.MoveStep"}]})"), fromMod))
        << "a marked class with no fields set is fine: " << fromMod.ErrorText();
}

TEST_F(TypeRegistryTest, StoreHooksRunAroundWritingAndReading) {
    const TypeInfo& type = Type("Test.TableHolder");
    TableHolder holder;
    // Given in reverse key order to show that the stored list follows the map's order.
    holder.table.live = {{2, "b"}, {1, "a"}};
    JsonWriteContext write;
    const Json stored = type.WriteMembers(&holder, write);
    EXPECT_EQ(stored.dump(), R"({"table":{"stored":["1=a","2=b"]}})")
        << "the before-store hook mirrored the table";

    // Its map starts empty and is not itself stored, so the equal contents at the end can only
    // have been rebuilt from the list.
    TableHolder copy;
    JsonReadContext read;
    ASSERT_TRUE(type.ReadMembers(&copy, stored, read)) << read.ErrorText();
    EXPECT_EQ(copy.table.afterLoadCalls, 1);
    EXPECT_EQ(copy.table.live, holder.table.live) << "the after-load hook rebuilt the table";
}

TEST_F(TypeRegistryTest, CapsTheNestingOfRecursiveRecords) {
    std::string deep;
    // Each round opens one object and one list, and the second loop closes them in turn. Two
    // rounds would give a node holding one node with an empty list.
    for (int i = 0; i < 300; ++i) deep += R"({"children":[)";
    for (int i = 0; i < 300; ++i) deep += "]}";
    Node root;
    JsonReadContext read;
    // Node is not registered by name; its codec is asked for directly. Reading recurses once per
    // level, so without a cap the depth of the input would decide how much stack is used.
    EXPECT_FALSE(CodecOf<Node>().Read(&root, Json::parse(deep), read));
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.ErrorText().find("nested more than"), std::string::npos);

    // A new context, because the first still holds its error. Two levels are well within the cap,
    // so ordinary nesting must still load.
    JsonReadContext shallow;
    EXPECT_TRUE(CodecOf<Node>().Read(&root, Json::parse(R"({"children":[{"children":[]}]})"), shallow));
    ASSERT_EQ(root.children.size(), 1u);
}

}  // namespace
