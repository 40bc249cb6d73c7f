/*
 * Builds a scene of cars, trucks, roads, pickups and props, has ten selectors register part of it
 * through a SyncLayer, and plays the server's part so that later passes find nothing to send.
 * Build runs the steps in a fixed order: hierarchy, one frame, object list, selectors, first pass,
 * confirmation, and a second pass as a check. Along the way it records in the SceneFixture the
 * patterns and children that the selectors examine, so the same matching can be repeated without
 * the layer. It returns an empty string on success and otherwise a text that says which count was
 * wrong.
 */
#include "SyncSceneFixture.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <cstdio>
#include <string_view>

namespace SyncSceneBench {

using namespace Orvex::MP;

namespace {

// Used for the signs in BuildWorld and for the layer rule in Plans, which must agree.
constexpr int SignLayer = 8;

// Pads with zeros to at least the given width: ("Car_", 7, 3) gives "Car_007". A longer number
// keeps all its digits. The names must keep this form, because the selector patterns match on it.
std::string Numbered(std::string_view stem, int number, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, number);
    return std::string(stem) + buffer;
}

Ref<GameObject> Child(const Ref<GameObject>& parent, std::string name) {
    return GameObject::Create(std::move(name), parent->transform());
}

// Car_000 .. Car_059: body, four wheels, two doors and a light bar with two lamps.
void BuildTraffic() {
    // Adds 661 objects: the parent and 60 cars of 11 each. Together with 481 from BuildTrucks, 856
    // from BuildWorld and the Multiplayer and Selectors objects, this file creates 2000, so adding
    // a part here changes the count that Build checks.
    const Ref<GameObject> traffic = GameObject::Create("Traffic");
    for (int car = 0; car < 60; ++car) {
        const Ref<GameObject> root = Child(traffic, Numbered("Car_", car, 3));
        Child(root, "Body");
        for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) Child(root, wheel);
        Child(root, "Door_L");
        Child(root, "Door_R");
        const Ref<GameObject> lights = Child(root, "Lights");
        Child(lights, "Lamp_L");
        Child(lights, "Lamp_R");
    }
}

// Truck_00 .. Truck_19: cab, a three-axle chassis and a two-axle trailer with a rigid body.
void BuildTrucks() {
    // A truck is 24 objects including its root, so 20 trucks and their parent make 481.
    const Ref<GameObject> trucks = GameObject::Create("Trucks");
    const auto axle = [](const Ref<GameObject>& under, int number) {
        const Ref<GameObject> a = Child(under, Numbered("Axle_", number, 1));
        Child(a, "Wheel_L");
        Child(a, "Wheel_R");
    };
    for (int truck = 0; truck < 20; ++truck) {
        const Ref<GameObject> root = Child(trucks, Numbered("Truck_", truck, 2));
        const Ref<GameObject> cab = Child(root, "Cab");
        for (const char* part : {"Seat", "Mirror_L", "Mirror_R", "Dashboard"}) Child(cab, part);
        const Ref<GameObject> chassis = Child(root, "Chassis");
        for (int a = 1; a <= 3; ++a) axle(chassis, a);
        const Ref<GameObject> trailer = Child(root, Numbered("Trailer_", truck, 2));
        // The trailers are the only objects here given a rigid body, so the rule by component name
        // finds exactly these 20.
        trailer->AddComponent<Physics::Rigidbody>();
        for (int a = 1; a <= 2; ++a) axle(trailer, a);
        Child(trailer, "Cargo");
    }
}

// Roads with lamps and a speed sign (on the sign layer), pickups, and clusters of props, every
// seventh one inactive and a few broken fences.
void BuildWorld() {
    const Ref<GameObject> world = GameObject::Create("World");
    const Ref<GameObject> roads = Child(world, "Roads");
    for (int road = 0; road < 40; ++road) {
        const Ref<GameObject> segment = Child(roads, Numbered("Road_", road, 2));
        for (int lamp = 0; lamp < 4; ++lamp) Child(segment, Numbered("Lamp_", lamp, 1));
        // The layer rule in Plans selects the signs, one per road segment, which makes 40.
        Child(segment, "Sign_Speed")->SetLayer(SignLayer);
        Child(segment, "Barrier");
    }
    const Ref<GameObject> pickups = Child(world, "Pickups");
    for (int crate = 0; crate < 50; ++crate) Child(pickups, Numbered("Crate_", crate, 2))->SetTag("Pickup");
    const Ref<GameObject> props = Child(world, "Props");
    static constexpr std::string_view kinds[] = {"Tree_", "Rock_", "Bush_", "Fence_"};
    // Counts on across the clusters, from 0 to 499, so the numbers in the names do not repeat.
    int prop = 0;
    for (int cluster = 0; cluster < 20; ++cluster) {
        const Ref<GameObject> group = Child(props, Numbered("Cluster_", cluster, 2));
        for (int i = 0; i < 25; ++i, ++prop) {
            std::string name = Numbered(kinds[prop % 4], prop, 3);
            // Marks ten props, among them Fence_003_Broken and Rock_053_Broken. The exclude rule's
            // first pattern matches this ending.
            if (prop % 50 == 3) name += "_Broken";
            const Ref<GameObject> object = Child(group, std::move(name));
            // Switches off 72 of the 500 props, starting with 0, 7 and 14. They still belong to
            // the scene and its object count.
            if (prop % 7 == 0) object->SetActive(false);
        }
    }
    GameObject::Create("Sun");
    GameObject::Create("MainCamera");
}

// One row of the selector table. The defaults describe a rule that includes just the matched
// object and has no condition on children.
struct SelectorPlan {
    Pairing pairing;
    std::string pattern;  // by pairing: name or path patterns, component, tag or layer number
    SelfOrHierarchy scope = SelfOrHierarchy::Self;
    IncludeOrExclude include = IncludeOrExclude::Include;
    PairingChildren childPairing = PairingChildren::All;
    std::string childPattern;
};

// 60 cars, 80 doors, 20 trucks, 220 truck and trailer wheels and cargo, 20 trailers by their rigid
// body, 40 crates by tag (the last ten excluded), nothing for the missing vehicles, 40 signs by
// layer and 20 lamps by path: 500 objects.
const std::vector<SelectorPlan>& Plans() {
    using enum SelfOrHierarchy;
    constexpr IncludeOrExclude In = IncludeOrExclude::Include;
    constexpr IncludeOrExclude Out = IncludeOrExclude::Exclude;
    constexpr PairingChildren All = PairingChildren::All;
    // Three semicolons separate alternatives, % stands for any run of characters, ? for a single
    // one and brackets for a set. Car_0[0-3]? therefore covers Car_000 to Car_039, whose two doors
    // each give 80 objects, while Road_[01]? covers the first 20 roads. Build fails if an edit
    // moves the total away from the expected count.
    static const std::vector<SelectorPlan> plans = {
        {Pairing::Name, "Car_%", Self, In, All, ""},
        {Pairing::Hierarchy, "Traffic/Car_0[0-3]?/Door_%", Self, In, All, ""},
        {Pairing::Name, "Trucks", Children, In, All, ""},
        {Pairing::Name, "Truck_%", ChildrenAndGrandchildren, In, PairingChildren::Name, "Wheel_[LR];;;Cargo"},
        {Pairing::ComponentName, "Rigidbody", Self, In, All, ""},
        {Pairing::Tag, "Pickup", Self, In, All, ""},
        {Pairing::Name, "%_Broken;;;Crate_4?", Self, Out, All, ""},
        {Pairing::Name, "Ferry%;;;Boat_[^0-9]%;;;Helicopter_?", Self, In, All, ""},
        {Pairing::Layer, std::to_string(SignLayer), Self, In, All, ""},
        {Pairing::Hierarchy, "World/Roads/Road_[01]?/Lamp_0", Self, In, All, ""},
    };
    return plans;
}

// "Wheel_[LR];;;Cargo" becomes a rule with two patterns. The pieces are views into the list, so
// they are copied into strings that the rule owns.
SceneFixture::PatternRule RuleOf(std::string_view list, bool byPath) {
    SceneFixture::PatternRule rule;
    for (std::string_view piece : SplitPatternList(list)) rule.patterns.emplace_back(piece);
    rule.byPath = byPath;
    return rule;
}

void AddSelectors(SceneFixture& f, const Ref<GameObject>& holder) {
    int index = 0;
    for (const SelectorPlan& plan : Plans()) {
        const Ref<ObjectSelector> selector = holder->AddComponent<ObjectSelector>();
        selector->description = Numbered("rule ", index++, 1);
        selector->pairing = plan.pairing;
        // The same pattern goes into each of these fields, and the pairing tells which one
        // applies.
        selector->selectorName = selector->selectorHierarchy = plan.pattern;
        selector->selectorComponent = selector->selectorTag = plan.pattern;
        // Only the layer rule holds a number; std::stoi would throw on the other patterns.
        if (plan.pairing == Pairing::Layer) selector->selectorLayer = std::stoi(plan.pattern);
        selector->selfOrHierarchy = plan.scope;
        selector->includeOrExclude = plan.include;
        selector->children_pairing = plan.childPairing;
        selector->children_selectorName = plan.childPattern;
        NetworkObjectSpecs& specs = *selector->specs;
        specs.syncPosition(true);
        specs.syncRotation(true);
        // The specs differ between rules, so the registered objects do not all synchronise the
        // same things: signs leave out the active state, crates are shared, and trailers add their
        // rigid body.
        specs.syncActive(plan.pairing != Pairing::Layer);
        if (plan.pairing == Pairing::Tag) specs.whoIsTheOwner(WhoIsTheOwner::Shared);
        if (plan.pairing == Pairing::ComponentName) specs.syncRigidbody(true);
        f.layer->multiplayerObjectSelectors.push_back(selector);
        // Seven of the ten rules match by name or path, counting the exclude rule and the one that
        // finds nothing, since their patterns are tested against objects too. Component, tag and
        // layer rules involve no pattern matching.
        if (plan.pairing == Pairing::Name || plan.pairing == Pairing::Hierarchy)
            f.ownRules.push_back(RuleOf(plan.pattern, plan.pairing == Pairing::Hierarchy));
    }
}

// The children that each selector's name or path child rule examines below the objects it picks.
void CollectChildChecks(SceneFixture& f) {
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse. A truck picked with grandchildren in scope adds its 23 descendants, one check each.
    const auto visit = [&f](const auto& self, const GameObject& parent, bool recursive) -> void {
        const Transform& t = *parent.TransformPtr();
        for (int i = 0; i < t.childCount(); ++i) {
            const Ref<GameObject> child = t.GetChild(i)->gameObject();
            // Refers to the rule by index, because a pointer into the vector could dangle once
            // another rule is added. The index is that of the last rule, so the rule must be
            // pushed before the visit starts.
            f.childChecks.push_back({f.childRules.size() - 1, child});
            if (recursive) self(self, *child, true);
        }
    };
    for (const Ref<ObjectSelector>& selector : f.layer->multiplayerObjectSelectors) {
        const bool byName = selector->children_pairing == PairingChildren::Name;
        // Skips rules that look only at the object itself and those whose children need no name or
        // path match. Of the present plans only the "Truck_%" rule gets past this.
        if (selector->selfOrHierarchy == SelfOrHierarchy::Self ||
            (!byName && selector->children_pairing != PairingChildren::Hierarchy))
            continue;
        f.childRules.push_back(
            RuleOf(byName ? selector->children_selectorName : selector->children_selectorHierarchy, !byName));
        for (const Ref<GameObject>& object : f.objects)
            if (selector->Picks(*object))
                visit(visit, *object, selector->selfOrHierarchy == SelfOrHierarchy::ChildrenAndGrandchildren);
    }
}

// Answers every creation request as the server would, then empties what was queued.
void Confirm(SceneFixture& f) {
    // Incremented before use, so the first object receives 1001.
    std::int32_t serverId = 1000;
    for (const auto& [id, object] : f.layer->instanceList) {
        const Ref<NetworkObject> component = f.layer->NetworkObjectOf(id);
        // Both sides of the link are set: the component learns its server id, and the layer maps
        // that id back to the local one. The pending creation request is dropped as well, since it
        // now counts as answered.
        component->objectServerId = ++serverId;
        component->ready = true;
        f.layer->instanceList_CreateRequestTime.erase(id);
        f.layer->MapServerId(serverId, id);
        f.registered.push_back(component);
    }
    // After the queue is finished, a new one is begun at once, so the package is open for the next
    // pass just as Build opens it before the first.
    f.mp->tcpNetworkPackage->CommandFinish(false);
    f.mp->tcpNetworkPackage->CommandBegin();
}

}  // namespace

std::string Build(SceneFixture& f) {
    // Starts from empty lists, so that a fixture used before does not add its old objects to the
    // counts.
    f = SceneFixture{};
    Engine::Reset();
    TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
    TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
    TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    // The tag has to exist before BuildWorld puts it on the crates.
    Tags::Add("Pickup");
    f.mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    f.layer = std::make_shared<SyncLayer>(f.mp);
    f.mp->AttachSync(f.layer);
    f.mp->SetBigPackageByteLength(60000);  // descriptions stay in the packet
    f.mp->FloatingOriginClient = Vector3(2000, 0, -500);
    // The benchmarks pass this context when they build descriptions themselves, so its origin is
    // kept equal to the one the layer's MultiPlayer holds.
    f.context.floatingOriginClient = f.mp->FloatingOriginClient;
    const Ref<GameObject> holder = GameObject::Create("Selectors");
    BuildTraffic();
    BuildTrucks();
    BuildWorld();
    // Lets the new components go through one frame before the player is marked ready and given an
    // id.
    Engine::Tick(0.02f);
    f.mp->networkInfo.playerReady = true;
    f.mp->playerInfo.playerServerId = 5;
    f.mp->tcpNetworkPackage->CommandBegin();

    // Every object has one Transform, so this lists each object once. The argument includes
    // inactive objects; without it the switched-off props would be missing and the count below
    // would fail.
    for (const Ref<Transform>& t : FindObjectsOfType<Transform>(true)) f.objects.push_back(t->gameObject());
    if (f.objects.size() != SceneObjects)
        return "the scene has " + std::to_string(f.objects.size()) + " objects";
    // The child checks need both the object list and the selectors, so this order matters.
    AddSelectors(f, holder);
    CollectChildChecks(f);

    // The first pass registers the selected objects and queues their creation requests, which
    // Confirm then answers while it fills f.registered.
    f.layer->SyncScene({});
    Confirm(f);
    if (f.registered.size() != RegisteredObjects)
        return "the selectors registered " + std::to_string(f.registered.size()) + " objects";
    // A periodic pass over the confirmed scene queues nothing.
    f.layer->SyncScene({});
    if (const int queued = f.mp->tcpNetworkPackage->CommandCount(); queued != 0)
        return "a periodic pass queued " + std::to_string(queued) + " commands";
    return "";
}

}  // namespace SyncSceneBench
