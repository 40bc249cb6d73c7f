/*
 * Feeds encoded server requests through the session's dispatcher and checks both their effect in
 * the scene and the answer they queue. Send packs the requests into one packet and processes it on
 * the test's own thread, and Answers then empties the TCP queue, so each check sees only what came
 * since the last one. Requests are matched to answers by the callback id sent along. Scene loads
 * finish in a later frame, so those tests run Frame between the two; some requests are never
 * answered at all.
 */
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/UrlOpener.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "tests/multiplayer/session/FakeSync.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

// A component that servers may call: two network methods and one that is not marked.
class Receiver : public Behaviour {
public:
    // Each method leaves its own trace, so a test can tell from the fields which object was
    // reached and how often.
    void Ping() { ++pings; }
    void SetLevel(int value) { level = value; }
    void Wipe() { wiped = true; }
    int pings = 0;
    int level = 0;
    bool wiped = false;
};
// The same methods on a class the network may not name.
class Unmarked : public Receiver {};

// A call needs the network mark twice, on the class and on the method. Wipe lacks the second.
// Unmarked inherits the methods from Receiver but does not carry the class mark itself, so naming
// it is refused even for Ping.
void RegisterReceiverTypes(TypeRegistry& registry) {
    registry.Use(RegisterMultiPlayerTransportTypes);
    registry.Class<Receiver>("Test.Receiver")
        .Base<Behaviour>()
        .Allow(Allow::Network)
        .Method("Ping", &Receiver::Ping, Allow::Network)
        .Method("SetLevel", &Receiver::SetLevel, Allow::Network)
        .Method("Wipe", &Receiver::Wipe);
    registry.Class<Unmarked>("Test.Unmarked").Base<Receiver>();
}

using Command = std::tuple<std::string, std::int32_t, NetValue>;

// Server requests handed to the dispatcher on the main thread; the answers are read off the TCP
// queue.
class ServerRequestsTest : public SessionTest {
protected:
    // Builds Truck with Cab as its child, plus a separate inactive Hidden, each carrying one
    // Receiver. A frame then lets the new components start, and whatever the session queued by
    // then is thrown away so that the first Answers call begins empty.
    void SetUp() override {
        SessionTest::SetUp();
        TypeRegistry::Global().Use(RegisterReceiverTypes);
        sync = std::make_shared<FakeSync>();
        mp->AttachSync(sync);
        truck = GameObject::Create("Truck");
        cab = GameObject::Create("Cab");
        cab->transform()->SetParent(truck->transform());
        truckReceiver = truck->AddComponent<Receiver>();
        cabReceiver = cab->AddComponent<Receiver>();
        hidden = GameObject::Create("Hidden");
        hiddenReceiver = hidden->AddComponent<Receiver>();
        // Deactivated only after its component was added, so the object has a Receiver but is out
        // of the active scene when requests arrive.
        hidden->SetActive(false);
        Frame();
        (void)mp->session().core().tcpQueue.TakeAll();
    }
    // All commands of one call share a packet and therefore one run of the dispatcher.
    // CommandBegin has to follow CommandFinish so that the next call starts a new packet instead
    // of adding to this one.
    void Send(const std::vector<Command>& commands) {
        for (const auto& [name, id, value] : commands) server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The answers queued since the last call, as "id value" lines.
    std::vector<std::string> Answers() {
        std::vector<std::string> lines;
        // TakeAll empties the queue, so an answer is reported once. The boolean true and the text
        // "true" come out alike, and a value of another type shows as "?".
        for (const auto& entry : mp->session().core().tcpQueue.TakeAll()) {
            EXPECT_EQ(entry.command, "Callback-Response");
            std::string value = std::holds_alternative<bool>(entry.value)
                                    ? (std::get<bool>(entry.value) ? "true" : "false")
                                : std::get_if<std::string>(&entry.value) ? std::get<std::string>(entry.value)
                                                                         : "?";
            lines.push_back(std::to_string(entry.objectId) + " " + value);
        }
        return lines;
    }
    // Builds the four members that a request must have; a method argument is added by the caller
    // where needed.
    static Json Request(std::string path, std::string className, std::string method, std::string type) {
        return Json{
            {"gameObjectPath", path}, {"className", className}, {"methodName", method}, {"type", type}};
    }

    std::shared_ptr<FakeSync> sync;
    NetworkPackage server;
    Ref<GameObject> truck, cab, hidden;
    Ref<Receiver> truckReceiver, cabReceiver, hiddenReceiver;
};

TEST_F(ServerRequestsTest, MethodCallsAnswerWithTheServersTexts) {
    // The path member can also hold an instance id in decimal, which is how the inactive object is
    // named here.
    const std::string hiddenId = std::to_string(hidden->GetInstanceID());
    // The argument travels as text although SetLevel takes an int: "7" has to be converted, and
    // "seven" must be refused before the method runs.
    Json withArgument = Request("Truck", "Test.Receiver", "SetLevel", "SendMessage");
    withArgument["methodArgument"] = "7";
    Json badArgument = withArgument;
    badArgument["methodArgument"] = "seven";
    // The refusals also show how far a request got: object first, then class, method and argument
    // each have their own text. An unknown text in place of the object counts as #1, a number that
    // matches no object as #2.
    const struct {
        Json request;
        const char* answer;
        const char* why;
    } cases[] = {
        {Request("", "", "ReConfigure", "SendMessage"), "true", "both empty: the component's own method"},
        {Request("Truck", "Test.Receiver", "Ping", "SendMessage"), "true", "a path and a marked class"},
        {Request("Truck/Cab", "Test.Receiver", "Ping", "BroadcastMessage"), "true", "a hierarchy path"},
        {Request(hiddenId, "Test.Receiver", "Ping", "SendMessage"), "true", "an inactive object by its id"},
        {Request("Nowhere", "Test.Receiver", "Ping", "SendMessage"), "GameObject Not Found #1",
         "no name, no id"},
        {Request("987654321", "Test.Receiver", "Ping", "SendMessage"), "GameObject Not Found #2",
         "no such id"},
        {Request("Truck", "Test.Unmarked", "Ping", "SendMessage"), "Class Not Found", "class not marked"},
        {Request("Truck", "No.Such", "Ping", "SendMessage"), "Class Not Found", "unknown class"},
        {Request("Truck", "Test.Receiver", "Wipe", "SendMessage"), "Method Not Found", "method not marked"},
        {Request("Truck", "Test.Receiver", "Explode", "SendMessage"), "Method Not Found", "unknown method"},
        {Request("Truck", "Test.Receiver", "Ping", "sendMessage"), "Call Type Not Found", "letter case"},
        {Request("", "Test.Receiver", "Ping", "SendMessage"), "SendMessage RequireReceiver Not Found",
         "the component's object has no receiver"},
        {Request("", "Test.Receiver", "Ping", "BroadcastMessage"),
         "BroadcastMessage RequireReceiver Not Found", "nor below it"},
        {withArgument, "true", "a text argument read as the parameter's type"},
        {badArgument, "Method Argument Not Converted", "an argument that does not convert"},
        {Json{{"className", ""}}, "Request Malformed", "members missing"},
    };
    // Raised before each use, so the first case is answered under 101. A separate id per case
    // makes a late answer from an earlier one visible.
    std::int32_t callback = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Send({{"Send-Message-Broadcast-Message", ++callback, JObject{c.request}}});
        EXPECT_EQ(Answers(), std::vector<std::string>{std::to_string(callback) + " " + c.answer});
    }
    // Only the accepted calls may count: of all the requests naming Truck, the single Ping by
    // SendMessage gets through. Cab's one ping comes from its own path, not from Truck's.
    EXPECT_EQ(truckReceiver->pings, 1) << "SendMessage reaches only the target's components";
    EXPECT_EQ(cabReceiver->pings, 1) << "BroadcastMessage on Cab reaches it";
    EXPECT_EQ(hiddenReceiver->pings, 1);
    // Still the 7 of the accepted call, so the "seven" sent after it left the level untouched.
    EXPECT_EQ(truckReceiver->level, 7);
    EXPECT_FALSE(truckReceiver->wiped);
}

// The same target reached by SendMessage would raise only Truck's counter; the broadcast goes on
// to the child, yet there is still a single answer for the whole call.
TEST_F(ServerRequestsTest, BroadcastReachesTheTargetAndItsDescendants) {
    Send({{"Send-Message-Broadcast-Message", 5,
           JObject{Request("Truck", "Test.Receiver", "Ping", "BroadcastMessage")}}});
    EXPECT_EQ(Answers(), std::vector<std::string>{"5 true"});
    EXPECT_EQ(truckReceiver->pings, 1);
    EXPECT_EQ(cabReceiver->pings, 1);
}

TEST_F(ServerRequestsTest, AScriptTextIsNeverRunAndGetsNoAnswer) {
    // SetLevel takes a parameter, so the script member matters here. The argument "3" is valid in
    // itself, and a level that stays 0 shows that the request was dropped whole rather than run
    // with that argument.
    Json request = Request("Truck", "Test.Receiver", "SetLevel", "SendMessage");
    request["luaScript"] = "os.execute('rm -rf ~')";
    request["methodArgument"] = "3";
    Send({{"Send-Message-Broadcast-Message", 9, JObject{request}}});
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(truckReceiver->level, 0);
    // A method without parameters never reads the script member.
    request["methodName"] = "Ping";
    Send({{"Send-Message-Broadcast-Message", 10, JObject{request}}});
    EXPECT_EQ(Answers(), std::vector<std::string>{"10 true"});
}

TEST_F(ServerRequestsTest, SceneLoadsReachOnlyTheGamesScenesAndAnswerWhenLoaded) {
    SceneManager::SetBuildList({"Depot"});
    // The source decides whether a scene can be built; returning true for Depot is enough to count
    // as loaded.
    SceneManager::SetSceneSource([](const std::string& name, Scene) { return name == "Depot"; });
    // A load that replaces the scenes would otherwise destroy the component under test along with
    // the scene it lives in.
    Object::DontDestroyOnLoad(mp->gameObject());
    // Counted after the component was moved, so that the move itself cannot disturb the before + 1
    // further down.
    const int before = SceneManager::sceneCount();
    Send({{"Load-Scene", 21, std::vector<std::string>{"Depot", "Additive"}}});
    EXPECT_TRUE(Answers().empty()) << "answered only once the scene has loaded";
    Frame();
    EXPECT_EQ(Answers(), std::vector<std::string>{"21 true"});
    EXPECT_EQ(SceneManager::sceneCount(), before + 1);

    // Differs from the first load only in the case of one letter, and that turns it into a
    // replacing load: the count falls to 1 instead of growing again.
    Send({{"Load-Scene", 22, std::vector<std::string>{"Depot", "additive"}}});
    Frame();
    EXPECT_EQ(Answers(), std::vector<std::string>{"22 true"});
    EXPECT_EQ(SceneManager::sceneCount(), 1) << "a mode other than exactly \"Additive\" replaces";
    EXPECT_TRUE(mp) << "the kept component survives";

    const struct {
        std::vector<std::string> texts;
        const char* why;
    } refused[] = {
        {{"Nowhere", "Single"}, "not one of the game's scenes"},
        {{"../../etc/passwd", "Single"}, "a path"},
        {{"Depot"}, "no mode"},
    };
    std::int32_t callback = 30;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        Send({{"Load-Scene", ++callback, c.texts}});
        Frame();
        const auto answers = Answers();
        ASSERT_EQ(answers.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix check; the rest
        // of the message is left open.
        EXPECT_EQ(answers[0].rfind(std::to_string(callback) + " Load Scene Error ", 0), 0u) << answers[0];
    }
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The build list is static and would otherwise carry over into later tests.
    SceneManager::SetBuildList({});
}

TEST_F(ServerRequestsTest, AGameSceneThatFailsToLoadIsAnsweredWithTheReason) {
    SceneManager::SetBuildList({"Depot", "Broken", "Faulty"});
    // Gives the two ways to fail: Broken is in the build list but the source returns false, and
    // Faulty makes it throw. Both are answered with the same wording, without the exception's own
    // text.
    SceneManager::SetSceneSource([](const std::string& name, Scene) {
        if (name == "Faulty") throw std::runtime_error("bad scene file");
        return name == "Depot";
    });
    Object::DontDestroyOnLoad(mp->gameObject());
    Send({{"Load-Scene", 41, std::vector<std::string>{"Broken", "Single"}},
          {"Load-Scene", 42, std::vector<std::string>{"Depot", "Additive"}},
          {"Load-Scene", 43, std::vector<std::string>{"Faulty", "Additive"}}});
    EXPECT_TRUE(Answers().empty()) << "the loads run in the next frame";
    Frame();
    // The answers do not follow the order of the requests: the successful 42 comes ahead of the
    // failed 41 and 43. A server has to match them by id.
    EXPECT_EQ(Answers(),
              (std::vector<std::string>{"42 true", "41 Load Scene Error Scene 'Broken' couldn't be loaded",
                                        "43 Load Scene Error Scene 'Faulty' couldn't be loaded"}));
    EXPECT_TRUE(mp) << "a failed load leaves the scenes as they were";
    // Further frames would bring out a second answer if a finished request stayed pending.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Answers().empty()) << "each request is answered once";
    SceneManager::SetBuildList({});
}

TEST_F(ServerRequestsTest, OnlyHttpAndHttpsAddressesOpen) {
    // With launching switched off, the addresses that get through are read from the recorded list
    // instead. That list is static, hence the clearing before use.
    Settings::SetOverride("services.urlOpener.launch", "false");
    UrlOpener::ClearRecorded();
    for (const char* address :
         {"file:///etc/passwd", "mailto:boss@orvex.games", "javascript:alert(1)", "https://", "news/today",
          "https://orvex.games/news", "HTTP://depot.test/a b"}) {
        Send({{"Open-Url", 0, std::string(address)}});
    }
    // Of the seven addresses one is recorded. The refused ones include other schemes, a scheme
    // without a host, a relative path, and an address with a space in it.
    EXPECT_EQ(UrlOpener::Recorded(), std::vector<std::string>{"https://orvex.games/news"});
    EXPECT_TRUE(Answers().empty()) << "opening is never answered";
}

TEST_F(ServerRequestsTest, UiRequestsRaiseTheirEventWithSettingsOnlyFromThreeTexts) {
    std::vector<std::string> raised;
    // Makes a listener that writes its label, id, code, message and settings into one line, so a
    // single list shows both which event fired and in what order.
    const auto listen = [&](const char* label) {
        return [&raised, label](std::string code, std::string message, Json settings, std::int32_t id) {
            raised.push_back(std::string(label) + " " + std::to_string(id) + " " + code + "|" + message +
                             "|" + settings.dump());
        };
    };
    mp->OnUiAlert += listen("alert");
    mp->OnUiConfirm += listen("confirm");
    mp->OnUiPrompt += listen("prompt");
    mp->OnUiNotify += listen("notify");
    mp->OnUiVote += listen("vote");
    using Texts = std::vector<std::string>;
    // Settings are read only when there are exactly three texts: two give {}, and so do four, even
    // though the third of them is valid JSON. Three with text that does not parse give {} as well.
    // A single text raises no event, and neither does Ui-Lua. In the message the control character
    // is dropped while the markup stays.
    Send({{"Ui-Alert", 1, Texts{"A1", "Hello"}},
          {"Ui-Confirm", 2, Texts{"C1", "Sure?", R"({"ok":"Yes"})"}},
          {"Ui-Prompt", 3, Texts{"P1", "Name", R"({"max":8})", "extra"}},
          {"Ui-Lua", 0, std::string("os.exit()")},
          {"Ui-Notify", 4, Texts{"N1", "Bell\x07<b>bold</b>", "not json"}},
          {"Ui-Vote", 5, Texts{"V1"}}});
    EXPECT_EQ(raised, (std::vector<std::string>{"alert 1 A1|Hello|{}", R"(confirm 2 C1|Sure?|{"ok":"Yes"})",
                                                "prompt 3 P1|Name|{}", "notify 4 N1|Bell<b>bold</b>|{}"}));
    EXPECT_TRUE(Answers().empty());

    // The listener answers through UiResponse.
    mp->UiResponse(2, std::string("Yes"));
    // The listener's reply uses the same Callback-Response command as the other requests, under
    // the id the event handed over.
    EXPECT_EQ(Answers(), std::vector<std::string>{"2 Yes"});
}

TEST_F(ServerRequestsTest, UiRemoveDeactivatesClonesDestroysOthersAndKeepsTheRegistration) {
    Ref<GameObject> shown = GameObject::Create("Shown");
    Ref<GameObject> copy = GameObject::Create("Copy");
    mp->UiSetGameObject(1, shown, false);
    mp->UiSetGameObject(2, GameObject::Create("Replaced"), false);
    // Registering id 2 again replaces the first object without destroying it, as the list of
    // SafeDestroy calls below shows. The last argument marks the object as a clone, which decides
    // between deactivating and destroying.
    mp->UiSetGameObject(2, copy, true);
    // Id 3 was never registered and must pass without effect.
    Send({{"Ui-Remove", 1, 0}, {"Ui-Remove", 2, 0}, {"Ui-Remove", 3, 0}});
    EXPECT_EQ(sync->calls, std::vector<std::string>{"SafeDestroy Shown"});
    EXPECT_FALSE(copy->activeSelf());
    // The registration for id 1 now refers to a destroyed object. A second removal has to notice
    // that, or SafeDestroy would be recorded twice.
    GameObject::DestroyImmediate(shown);
    Send({{"Ui-Remove", 1, 0}, {"Ui-Remove", 2, 0}});
    EXPECT_EQ(sync->calls, std::vector<std::string>{"SafeDestroy Shown"})
        << "a destroyed object is left alone";
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(mp->listUiSetGameObject.size(), 2u);
}

TEST_F(ServerRequestsTest, NetworkObjectsFollowTheServerForThePlayerItNames) {
    // The request carries a server id, and two lookups follow: 40 gives Cab's instance id, which
    // in turn gives the object.
    sync->objects[cab->GetInstanceID()] = cab;
    sync->instanceOfServerId[40] = cab->GetInstanceID();
    auto me = std::make_shared<PlayerInfo>();
    me->me = true;
    auto other = std::make_shared<PlayerInfo>();
    mp->playerList = {{1, me}, {2, other}};

    // Player 1 is the local one, so the object is set both on that player and on the component
    // itself. Player 2 is remote and gets only its own entry. Player 9 is not in the list, and its
    // request changes neither of the others.
    Send({{"Main-Network-Object", 1, 40},
          {"Secondary-Network-Object", 2, 40},
          {"Main-Network-Object", 9, 40}});
    EXPECT_TRUE(mp->mainNetworkObject);
    EXPECT_EQ(mp->_mainNetworkObject_InstanceId, cab->GetInstanceID());
    EXPECT_TRUE(me->mainNetworkObject);
    EXPECT_TRUE(other->secondaryNetworkObject);
    EXPECT_FALSE(mp->secondaryNetworkObject) << "another player's object is only that player's";
    EXPECT_FALSE(other->mainNetworkObject);

    // Server id 0 clears the main object, including the instance id kept beside it. Id 41 has no
    // mapping, so it takes away the secondary object that player 2 was given above.
    Send({{"Main-Network-Object", 1, 0}, {"Secondary-Network-Object", 2, 41}});
    EXPECT_FALSE(mp->mainNetworkObject);
    EXPECT_EQ(mp->_mainNetworkObject_InstanceId, 0);
    EXPECT_FALSE(me->mainNetworkObject);
    EXPECT_FALSE(other->secondaryNetworkObject) << "an unknown server id reads as none";
}

}  // namespace
