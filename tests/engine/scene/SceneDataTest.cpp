/*
 * Tests loading scenes and object trees from JSON and saving them back. Loading must build the
 * objects, resolve the references and listeners between them, and only then run Awake and
 * OnEnable; problems come back as a list of errors, each with its place in the document. Game
 * input keeps what could be built, whereas a tree marked as coming from a mod is refused whole
 * when one part is not allowed or malformed. Several tests read a shared trace that the components
 * write to, and clear it before the step they check.
 */
#include "engine/scene/SceneData.h"

#include "SceneDataFixtures.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace {

using SceneDataFixtures::Counter;
using SceneDataFixtures::Lamp;
using SceneDataFixtures::Trace;

// Resets the engine on both sides of a test, so objects neither come in from an earlier test nor
// carry over into the next.
class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        SceneDataFixtures::UseFixtureTypes();
        // The trace is a function-local static, so entries from an earlier test would still be in
        // it.
        Trace().clear();
    }
    void TearDown() override { Engine::Reset(); }

    // Gives null when nothing is at the path. The pointer is raw and must not be used after the
    // object is destroyed or the engine is reset; the test that resets between saving and
    // reloading looks the lamp up again.
    static Lamp* LampOn(std::string_view path) {
        Ref<GameObject> object = GameObject::Find(path);
        return object ? object->GetComponent<Lamp>().Get() : nullptr;
    }
};

// The saved form of a small scene: every registered field is present, so saving what was loaded
// must give the same document back.
const char* const RoundTripScene = R"({"objects": [
  {"name": "Street", "tag": "Player", "layer": 5, "components": [
     {"type": "Transform", "fields": {"localPosition": {"x": 1.5, "y": 0.0, "z": -2.0},
                                      "localRotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0},
                                      "localScale": {"x": 1.0, "y": 2.0, "z": 1.0}}},
     {"type": "Test.Lamp", "fields": {"enabled": true, "brightness": 3.0,
        "target": {"$ref": "Street/Pole"},
        "partner": {"$ref": "Street/Pole", "$component": "Test.Lamp"},
        "onLit": [{"target": {"$ref": "Street/Pole", "$component": "Test.Lamp"}, "method": "Light"},
                  {"target": {"$ref": "Square"}, "method": "SetActive", "argument": false}],
        "onLevel": [{"target": {"$ref": "Street", "$component": "Test.Lamp"}, "method": "SetLevel", "argument": 7}]}}],
   "children": [
     {"name": "Pole", "active": false, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 0.0, "y": 4.0, "z": 0.0},
                                         "localRotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0},
                                         "localScale": {"x": 1.0, "y": 1.0, "z": 1.0}}},
        {"type": "Test.Lamp", "fields": {"enabled": false, "brightness": 0.5, "target": null, "partner": null,
                                         "onLit": [], "onLevel": []}}]}]},
  {"name": "Square", "components": [
     {"type": "Transform", "fields": {"localPosition": {"x": 0.0, "y": 0.0, "z": 0.0},
                                      "localRotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0},
                                      "localScale": {"x": 1.0, "y": 1.0, "z": 1.0}}}]}
]})";

TEST_F(SceneDataTest, SavingALoadedSceneGivesTheSameDocument) {
    const Json document = Json::parse(RoundTripScene);
    const SceneDataResult result = SceneData::LoadScene(document, "round-trip");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    ASSERT_EQ(result.roots.size(), 2u);

    const Json saved = SceneData::SaveScene(SceneManager::GetActiveScene());
    // Equality also covers what is left out: Street has no `active` and Pole no `tag` or `layer`,
    // so the saver must omit these at their defaults, yet write registered fields even when they
    // are null or empty.
    EXPECT_EQ(saved, document) << saved.dump(2);
}

TEST_F(SceneDataTest, BuildsObjectsWithTheirValuesAndReferences) {
    ASSERT_TRUE(SceneData::LoadScene(Json::parse(RoundTripScene), "values").Ok());
    Lamp* street = LampOn("Street");
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->brightness, 3.0f);
    EXPECT_EQ(street->gameObject()->tag(), "Player");
    EXPECT_EQ(street->gameObject()->layer(), 5);
    EXPECT_EQ(street->transform()->localScale().y, 2.0f);
    Ref<Transform> pole = street->transform()->Find("Pole");
    ASSERT_TRUE(pole);
    EXPECT_FALSE(pole->gameObject()->activeSelf());
    EXPECT_EQ(street->target, pole->gameObject());
    EXPECT_EQ(street->partner, pole->gameObject()->GetComponent<Lamp>());
    EXPECT_FALSE(street->partner->enabled());
}

TEST_F(SceneDataTest, MissingTypesFieldsAndReferencesAreReportedAtTheirPlaceAndTheRestLoads) {
    const Json document = Json::parse(R"({"objects": [
      {"name": "A", "components": [
         {"type": "Test.Nothing", "fields": {"x": 1}},
         {"type": "Test.Lamp", "fields": {"brightness": 2, "glow": 1, "target": {"$ref": "A/Missing"},
                                          "partner": {"$ref": "B", "$component": "Test.Lamp"}}}]},
      {"name": "B", "components": [{"type": "Test.Lamp", "fields": {"brightness": 4}}]}
    ]})");
    const SceneDataResult result = SceneData::LoadScene(document, "broken.json");
    // Errors do not stop the load: both roots exist although three parts of the document could not
    // be used.
    ASSERT_EQ(result.roots.size(), 2u);
    std::vector<std::string> places;
    for (const auto& error : result.errors) places.push_back(error.path);
    // Places count array elements from zero. The unknown field glow is expected after target
    // although the record names it first, and partner, which points forward to B, is not in the
    // list.
    EXPECT_EQ(places, (std::vector<std::string>{"/objects/0/components/0/type",
                                                "/objects/0/components/1/fields/target",
                                                "/objects/0/components/1/fields/glow"}))
        << result.ErrorText("broken.json");
    EXPECT_NE(result.ErrorText("broken.json")
                  .find("broken.json:/objects/0/components/0/type: unknown type \"Test.Nothing\""),
              std::string::npos)
        << result.ErrorText("broken.json");

    Lamp* a = LampOn("A");
    ASSERT_NE(a, nullptr) << "the components after the unknown one were built";
    EXPECT_EQ(a->brightness, 2.0f);
    EXPECT_FALSE(a->target) << "an unresolved reference stays empty";
    ASSERT_TRUE(a->partner) << "a forward reference to a later root resolves";
    EXPECT_EQ(a->partner->brightness, 4.0f);
}

TEST_F(SceneDataTest, MalformedRecordsAreErrorsNotCrashes) {
    struct Case {
        const char* document;
        const char* place;
    };
    // The rows go from the top-level value inwards. Two points are easy to miss: a stray key
    // beside `type` is an error at that key (`speed`), and of two objects with the same id the
    // second one is blamed (/objects/1/id).
    const Case cases[] = {
        {R"([1, 2])", "/"},
        {R"({"objects": 3})", "/objects"},
        {R"({"objects": [7]})", "/objects/0"},
        {R"({"objects": [{"name": 3}]})", "/objects/0/name"},
        {R"({"objects": [{"layer": 40}]})", "/objects/0/layer"},
        {R"({"objects": [{"tag": "NoSuchTag"}]})", "/objects/0/tag"},
        {R"({"objects": [{"components": [{"fields": {}}]}]})", "/objects/0/components/0/type"},
        {R"({"objects": [{"components": [{"type": "Test.Lamp", "fields": 3}]}]})",
         "/objects/0/components/0/fields"},
        {R"({"objects": [{"components": [{"type": "Test.Lamp", "speed": 3}]}]})",
         "/objects/0/components/0/speed"},
        {R"({"objects": [{"components": [{"type": "GameObject"}]}]})", "/objects/0/components/0/type"},
        {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "/objects/1/id"},
        {R"({"objects": [{"children": {}}]})", "/objects/0/children"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const SceneDataResult result = SceneData::LoadScene(Json::parse(c.document), "bad");
        // Ends the test here if nothing was reported, since front() below needs a non-empty list.
        ASSERT_FALSE(result.Ok());
        EXPECT_EQ(result.errors.front().path, c.place) << result.ErrorText();
        // A row can leave partly built objects behind, and the next row has to start without them.
        Engine::Reset();
    }
}

TEST_F(SceneDataTest, ObjectsWithTheSamePathAreSavedWithIdsAndReloadDistinctly) {
    // Both seats have the path Row/Seat; their brightness, 1 or 2, tells them apart after loading.
    const Json document = Json::parse(R"({"objects": [
      {"name": "Row", "children": [
         {"name": "Seat", "components": [{"type": "Test.Lamp", "fields": {"brightness": 1}}]},
         {"name": "Seat", "components": [{"type": "Test.Lamp", "fields": {"brightness": 2}}]}]},
      {"name": "Driver", "components": [{"type": "Test.Lamp", "fields": {
         "partner": {"$ref": "Row/Seat", "$component": "Test.Lamp"}}}]}
    ]})");
    ASSERT_TRUE(SceneData::LoadScene(document, "seats").Ok());
    Lamp* driver = LampOn("Driver");
    ASSERT_TRUE(driver && driver->partner);
    EXPECT_EQ(driver->partner->brightness, 1.0f) << "the first object with the path wins";
    // Points the driver at the second seat, which the path alone cannot name because it resolves
    // to the first. The saved reference therefore needs an id to tell the two apart.
    driver->partner = GameObject::Find("Row")->transform()->GetChild(1)->gameObject()->GetComponent<Lamp>();

    const Json saved = SceneData::SaveScene(SceneManager::GetActiveScene());
    // Takes the first scene away before the reload, so the reference can be met only by reloaded
    // objects; `driver` must not be used from here on.
    Engine::Reset();
    SceneDataFixtures::UseFixtureTypes();
    const SceneDataResult reloaded = SceneData::LoadScene(saved, "seats-saved");
    ASSERT_TRUE(reloaded.Ok()) << reloaded.ErrorText() << saved.dump(2);
    Lamp* again = LampOn("Driver");
    ASSERT_TRUE(again && again->partner);
    EXPECT_EQ(again->partner->brightness, 2.0f) << "the second seat is still the one referenced";
}

TEST_F(SceneDataTest, PersistentListenersRunFirstThenCodeListenersAndSkipDestroyedTargets) {
    // A target can be written as a plain path with `component` beside it, or as a `$ref` object
    // with `$component` inside; both forms are mixed here.
    const Json document = Json::parse(R"({"objects": [
      {"name": "Switch", "components": [{"type": "Test.Lamp", "fields": {
         "onLit": [{"target": "First", "component": "Test.Lamp", "method": "Light"},
                   {"target": {"$ref": "Second", "$component": "Test.Lamp"}, "method": "Light"},
                   {"target": "First", "component": "Test.Lamp", "method": "SetLevel", "argument": 3}],
         "onLevel": [{"target": "Second", "component": "Test.Lamp", "method": "SetLevel"},
                     {"target": "First", "component": "Test.Lamp", "method": "SetLevel", "argument": 9}]}}]},
      {"name": "First", "components": [{"type": "Test.Lamp"}]},
      {"name": "Second", "components": [{"type": "Test.Lamp"}]}
    ]})");
    const SceneDataResult result = SceneData::LoadScene(document, "listeners");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    Lamp* lamp = LampOn("Switch");
    ASSERT_NE(lamp, nullptr);
    lamp->onLit.AddListener([] { Trace().push_back("code"); });
    // Drops the Awake and OnEnable entries that loading wrote.
    Trace().clear();
    lamp->onLit.Invoke();
    // onLit passes no argument, so its SetLevel listener can only use the constant 3 from the
    // record.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Light First", "Light Second", "SetLevel First 3", "code"}));

    Trace().clear();
    lamp->onLevel.Invoke(5);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"SetLevel Second 5", "SetLevel First 9"}))
        << "without a constant the event's argument is passed; with one, the constant";

    // Takes out the listeners added in code; the ones from the document stay, as the next Invoke
    // shows.
    lamp->onLit.RemoveAllListeners();
    // The onLit entry for Second sits between two for First, so the check also shows that skipping
    // it does not stop the ones after it.
    Object::DestroyImmediate(GameObject::Find("Second"));
    Trace().clear();
    lamp->onLit.Invoke();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Light First", "SetLevel First 3"}))
        << "code listeners are gone and the destroyed target is skipped";
}

TEST_F(SceneDataTest, ListenersThatCannotBindAreErrors) {
    struct Case {
        const char* listener;
        const char* message;
    };
    // Each listener is placed on onLit, an event without arguments. That is why SetLevel with no
    // `argument` fails here, though such a record binds on onLevel, which supplies an int. With no
    // `component`, the method is looked up on the GameObject itself, so Light is not found there.
    const Case cases[] = {
        {R"({"target": "Lamp", "component": "Test.Lamp", "method": "Explode"})", "has no method \"Explode\""},
        {R"({"target": "Lamp", "component": "Test.Lamp", "method": "SetLevel", "argument": "high"})",
         "integer"},
        {R"({"target": "Nowhere", "method": "SetActive", "argument": true})", "no object at the path"},
        {R"({"target": "Lamp", "method": "Light"})", "GameObject has no method \"Light\""},
        {R"({"target": "Lamp", "component": "Test.Lamp", "method": "SetLevel"})", "needs an argument"},
        {R"({"method": "Light"})", "needs a target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listener);
        const Json document = Json::parse(std::string(R"({"objects": [{"name": "Lamp", "components": [
            {"type": "Test.Lamp", "fields": {"onLit": [)") +
                                          c.listener + "]}}]}]}");
        const SceneDataResult result = SceneData::LoadScene(document, "listener");
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorText().find(c.message), std::string::npos) << result.ErrorText();
        Lamp* lamp = LampOn("Lamp");
        ASSERT_NE(lamp, nullptr);
        // The lamp is still built; only the listener is left out, so the event has nothing from
        // the document to call.
        EXPECT_EQ(lamp->onLit.PersistentCount(), 0u);
        Engine::Reset();
    }
}

TEST_F(SceneDataTest, LifecycleRunsAfterEveryFieldAndReferenceIsSet) {
    // Early refers forward to Late. Its Awake can report the partner's name only if references are
    // resolved after the objects exist and before the first lifecycle step runs.
    const Json document = Json::parse(R"({"objects": [
      {"name": "Early", "components": [{"type": "Test.Lamp", "fields": {"brightness": 6,
         "partner": {"$ref": "Late", "$component": "Test.Lamp"}}}]},
      {"name": "Late", "components": [{"type": "Test.Lamp", "fields": {"brightness": 8, "target": {"$ref": "Early"}}}]}
    ]})");
    ASSERT_TRUE(SceneData::LoadScene(document, "order").Ok());
    // Awake and OnEnable run as a pair for each lamp: Early is enabled before Late awakes.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "Awake Early brightness=6 partner=Late target=none", "OnEnable Early",
                           "Awake Late brightness=8 partner=none target=Early", "OnEnable Late"}));
}

TEST_F(SceneDataTest, StoreHooksRunAroundSavingAndLoadingAComponent) {
    Ref<GameObject> object = GameObject::Create("Tally");
    Ref<Counter> counter = object->AddComponent<Counter>();
    // total is not a registered field, so it survives only through the hooks: OnBeforeStore puts
    // 42 into `stored`, and OnAfterLoad reads it back from the first element.
    counter->total = 42;
    const Json saved = SceneData::SaveTree(*object.Get());
    // Index 0 is the Transform that comes with the object, so the counter's record is at 1.
    EXPECT_EQ(saved["components"][1]["fields"]["stored"], Json::parse("[42]")) << saved.dump();

    const SceneDataResult copy = SceneData::LoadTree(saved, "tally");
    ASSERT_TRUE(copy.Ok()) << copy.ErrorText();
    Ref<Counter> loaded = copy.roots.front()->GetComponent<Counter>();
    EXPECT_EQ(loaded->total, 42);
    // A new Counter starts at 0, so 1 means the hook ran exactly once.
    EXPECT_EQ(loaded->afterLoads, 1);
}

TEST_F(SceneDataTest, ARectTransformRecordReplacesTheObjectsTransform) {
    const Json tree = Json::parse(R"({"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                             "sizeDelta": {"x": -20, "y": -10}}}]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "panel");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    auto* rect = dynamic_cast<RectTransform*>(result.roots.front()->TransformPtr());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMax().x, 1.0f);
    EXPECT_EQ(rect->sizeDelta().y, -10.0f);
    // One component, not two: the RectTransform took the place of the Transform instead of joining
    // it.
    EXPECT_EQ(result.roots.front()->ComponentCount(), 1u);
}

TEST_F(SceneDataTest, ModFilesMayOnlyCreateWhatIsMarkedForThem) {
    const Json tree = Json::parse(
        R"({"name": "Crate", "components": [{"type": "Test.Lamp", "fields": {"brightness": 2}}]})");
    SceneDataOptions fromMod;
    // Marks the input as coming from a mod, which brings in the check for Allow::Mods; Test.Lamp
    // is registered without that mark.
    fromMod.origin = InputOrigin::Mod;
    const SceneDataResult result = SceneData::LoadTree(tree, "crate.qmod", {}, fromMod);
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.ErrorText().find("may not be created"), std::string::npos) << result.ErrorText();
    EXPECT_TRUE(result.roots.empty()) << "a refused component keeps its object from being made";
    EXPECT_FALSE(GameObject::Find("Crate"));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
}

// A component mod files may add, with members and methods of both kinds.
class Sign : public Behaviour {
public:
    std::string text;
    // Registered without the mod mark, like Wipe below, so a mod file that writes the one or binds
    // the other is refused.
    int secret = 0;
    Event<> onShown;
    void Show() { Trace().push_back("Show " + text); }
    void Wipe() { Trace().push_back("Wipe"); }
    // Awake and OnDestroy both leave a trace, so a tree that was woken and then torn down again
    // would show.
    void Awake() override { Trace().push_back("Awake " + name()); }
    void OnDestroy() override { Trace().push_back("OnDestroy " + name()); }
    static void Reflect(TypeBuilder<Sign>& type);
};
void Sign::Reflect(TypeBuilder<Sign>& type) {
    // The mark is given separately to the type, to a field and to a method; the one on the type
    // does not extend to members without their own, such as `secret` and `Wipe`.
    type.Base<Behaviour>()
        .Field("text", &Sign::text, Allow::Mods)
        .Field("secret", &Sign::secret)
        .Field("onShown", &Sign::onShown, Allow::Mods)
        .Method("Show", &Sign::Show, Allow::Mods)
        .Method("Wipe", &Sign::Wipe)
        .Allow(Allow::Mods);
}
void RegisterSignTypes(TypeRegistry& registry) {
    registry.Register<Sign>("Test.Sign");
}

// A sign board from a mod: `sign` is the sign component's record, `child` the one child's.
Json ModBoard(const std::string& sign, const std::string& child) {
    // The arguments are pasted in as JSON text, so an empty `child` gives an empty `children`
    // list, and a child that is a bare string still parses and reaches the loader.
    return Json::parse(R"({"name": "Board", "components": [)" + sign + R"(], "children": [)" + child + "]}");
}

class OutsideTrees : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        TypeRegistry::Global().Use(RegisterSignTypes);
    }
    SceneDataResult LoadFromMod(const Json& tree, Ref<Transform> parent) {
        SceneDataOptions fromMod;
        fromMod.origin = InputOrigin::Mod;
        return SceneData::LoadTree(tree, "board.qmod", parent, fromMod);
    }
};

TEST_F(OutsideTrees, AreKeptWholeOrNotAtAll) {
    const std::string sign =
        R"({"type": "Test.Sign", "fields": {"text": "Exit", "onShown": [{"target": "Board",
            "component": "Test.Sign", "method": "Show"}]}})";
    const std::string post = R"({"name": "Post", "components": [{"type": "Test.Sign"}]})";
    struct Case {
        const char* why;
        std::string sign;
        std::string child;
        const char* error;  // null: the tree is kept
    };
    // The first row is the control: it shows that the shared sign and post are accepted, so a
    // refusal in a later row comes from the part that row swaps. The unknown field in the last row
    // would only be reported in a game file while the rest loaded; from a mod it refuses the tree.
    const Case cases[] = {
        {"every part allowed", sign, post, nullptr},
        {"a component of a type not marked for mods", sign,
         R"({"name": "Post", "components": [{"type": "Test.Lamp"}]})", "may not be created"},
        {"a field not marked for mods", R"({"type": "Test.Sign", "fields": {"secret": 1}})", post,
         "may not be written"},
        {"a listener of a method not marked for mods",
         R"({"type": "Test.Sign", "fields": {"onShown": [{"target": "Board", "component": "Test.Sign",
            "method": "Wipe"}]}})",
         post, "may not be bound"},
        {"a malformed child", sign, R"("Post")", "expected an object"},
        {"an unknown field", sign, R"({"name": "Post", "components": [{"type": "Test.Sign",
            "fields": {"colour": 1}}]})",
         "colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        Trace().clear();
        // Exists before the load, so the checks can tell whether a refused tree left something
        // attached to it.
        Ref<GameObject> holder = GameObject::Create("Holder");
        const SceneDataResult result = LoadFromMod(ModBoard(c.sign, c.child), holder->transform());
        if (c.error == nullptr) {
            ASSERT_TRUE(result.Ok()) << result.ErrorText();
            ASSERT_EQ(result.roots.size(), 1u);
            EXPECT_EQ(result.roots.front()->transform()->parent(), holder->transform());
            // The parent awakes before its child, and each does so once.
            EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake Board", "Awake Post"}));
            EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1u) << "only the holder is a root";
            continue;
        }
        EXPECT_NE(result.ErrorText().find(c.error), std::string::npos) << result.ErrorText();
        EXPECT_TRUE(result.roots.empty());
        EXPECT_EQ(holder->transform()->childCount(), 0) << "the parent keeps nothing";
        EXPECT_FALSE(GameObject::Find("Board"));
        EXPECT_FALSE(GameObject::Find("Post"));
        EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1u);
        EXPECT_TRUE(Trace().empty()) << "no step of the refused tree ran";
    }
}

TEST_F(OutsideTrees, ModListenersBindOnlyMethodsMarkedForMods) {
    const auto board = [](const char* method) {
        return ModBoard(std::string(R"({"type": "Test.Sign", "fields": {"text": "Exit", "onShown": [
            {"target": "Board", "component": "Test.Sign", "method": ")") +
                            method + R"("}]}})",
                        "");
    };
    const SceneDataResult refused = LoadFromMod(board("Wipe"), {});
    EXPECT_NE(refused.ErrorText().find("method \"Wipe\" may not be bound"), std::string::npos)
        << refused.ErrorText();

    // The same document as before, now with default options: the origin, not the content, makes
    // the difference.
    const SceneDataResult fromGame = SceneData::LoadTree(board("Wipe"), "board.json");
    ASSERT_TRUE(fromGame.Ok()) << "the game's own files may bind any registered method";

    const SceneDataResult bound = LoadFromMod(board("Show"), {});
    ASSERT_TRUE(bound.Ok()) << bound.ErrorText();
    // Loading wrote an Awake entry; only what Invoke causes should remain.
    Trace().clear();
    bound.roots.front()->GetComponent<Sign>()->onShown.Invoke();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Show Exit"}));
}

TEST_F(SceneDataTest, LiveReferencesAreRefusedOutsideInProcessCopies) {
    Ref<GameObject> outside = GameObject::Create("Outside");
    // A `$live` reference names an object by its handle's index and generation, numbers that mean
    // something only inside the running process. The pair here belongs to an existing object, so
    // the refusal is due to the form of the reference and not to a missing target.
    const Json tree =
        Json::parse(std::string(R"({"name": "Copy", "components": [{"type": "Test.Lamp", "fields": {
        "target": {"$live": [)") +
                    std::to_string(outside->HandleIndex()) + ", " +
                    std::to_string(outside->HandleGeneration()) + "]}}}]}");
    const SceneDataResult result = SceneData::LoadTree(tree, "file");
    ASSERT_FALSE(result.Ok());
    // The object itself is still made; only the field stays empty.
    EXPECT_FALSE(result.roots.front()->GetComponent<Lamp>()->target);
}

}  // namespace
