/*
 * Checks how a JSON object of named volumes becomes scene objects with colliders and entries in
 * the multiplayer component's two volume lists. FromReceiveThread makes an update on a second
 * thread and then runs frames on the test's thread, after which the lists and objects can be
 * examined. The session's events pass the lists before and after a change, and the fixture notes
 * their sizes, for example "trigger 0->3". Trigger and stop-sync volumes go through the same steps
 * but have their own list, event and placeholder name.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <string>
#include <thread>
#include <vector>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

class VolumesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<MultiPlayer>();
        client = object->AddComponent<ServicesClient>();
        // Attach takes both components, so they are created first; the event handlers below then
        // need the session it returns.
        session = ServicesSession::Attach(*mp, *client);
        session->events.OnTriggerCollidersChange += [this](auto before, auto after) {
            changes.push_back("trigger " + std::to_string(before.size()) + "->" +
                              std::to_string(after.size()));
        };
        session->events.OnStopSyncCollidersChange += [this](auto before, auto after) {
            changes.push_back("stop " + std::to_string(before.size()) + "->" + std::to_string(after.size()));
        };
        Frame();
    }
    void TearDown() override {
        // The session was attached to two components of the scene, so the fixture lets go of it
        // before the base class tears down.
        session.reset();
        EngineTest::TearDown();
    }
    template <class F>
    void FromReceiveThread(F call) {
        // Joining first means the call has returned before a frame runs, so lambdas may capture
        // the test's locals by reference. The four frames, 0.2 s in all, let the main thread carry
        // out what the call left for it.
        std::thread(call).join();
        for (int i = 0; i < 4; ++i) Frame(0.05f);
    }
    // Looks a volume up by its key in the update, which can differ from the name of its scene
    // object; null when there is none.
    std::shared_ptr<TriggerCollider> Trigger(const std::string& name) const {
        for (const auto& volume : mp->triggerColliders)
            if (volume->name == name) return volume;
        return nullptr;
    }

    Ref<MultiPlayer> mp;
    Ref<ServicesClient> client;
    std::shared_ptr<ServicesSession> session;
    std::vector<std::string> changes;
};

// Builds a complete vector; the malformed case further down writes its members by hand to leave z
// out.
const Json Vec(float x, float y, float z) {
    return {{"x", x}, {"y", y}, {"z", z}};
}

TEST_F(VolumesTest, TriggerVolumesBecomeSceneObjectsWithTriggerShapes) {
    const Ref<GameObject> yard = GameObject::Create("Yard");
    const Json volumes = {
        {"Both",
         {{"parent", "Yard"},
          {"localPosition", Vec(1, 2, 3)},
          {"boxCollider", {{"center", Vec(0, 1, 0)}, {"size", Vec(4, 2, 6)}}},
          {"sphereCollider", {{"center", Vec(0, 0, 1)}, {"radius", 7.5}}}}},
        {"Gate", {{"name", "Gate Sensor"}, {"boxCollider", {{"size", Vec(1, 1, 1)}}}}},
        {"Empty", 5},
    };
    FromReceiveThread([&] { session->UpdateTriggerCollider(volumes); });
    // "Empty" counts too: a value that is no object still gets a record in the list, just without
    // a collider.
    ASSERT_EQ(mp->triggerColliders.size(), 3u);
    EXPECT_EQ(changes, std::vector<std::string>{"trigger 0->3"});

    const auto both = Trigger("Both");
    ASSERT_TRUE(both && both->collider);
    EXPECT_TRUE(both->addedByServer);
    const auto sphere = RefCast<Physics::SphereCollider>(both->collider);
    ASSERT_TRUE(sphere) << "with both shapes the sphere is the volume's collider";
    EXPECT_FLOAT_EQ(sphere->radius(), 7.5f) << "the radius comes from inside sphereCollider";
    EXPECT_TRUE(sphere->isTrigger());
    const Ref<GameObject> object = sphere->gameObject();
    EXPECT_EQ(object->name(), "Both");
    // The parent was given by name, "Yard", and is found among the existing scene objects; the
    // position is then relative to it.
    EXPECT_EQ(object->transform()->parent().Get(), yard->transform().Get());
    EXPECT_EQ(object->transform()->localPosition(), Vector3(1, 2, 3));
    const auto box = object->GetComponent<Physics::BoxCollider>();
    ASSERT_TRUE(box) << "the box is added as well";
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), Vector3(4, 2, 6));
    EXPECT_EQ(box->center(), Vector3(0, 1, 0));

    ASSERT_TRUE(Trigger("Gate") && Trigger("Gate")->collider);
    // The "name" member names the scene object, while the record is still found under its key
    // "Gate".
    EXPECT_EQ(Trigger("Gate")->collider->gameObject()->name(), "Gate Sensor");
    ASSERT_TRUE(Trigger("Empty"));
    EXPECT_FALSE(Trigger("Empty")->collider) << "a member that is no object has no shape";
}

TEST_F(VolumesTest, ANamedAgainVolumeIsReplacedAndOneNoLongerNamedLeavesWithItsObject) {
    const Json first = {{"Gate", {{"boxCollider", Json::object()}}},
                        {"Pit", {{"sphereCollider", Json::object()}}}};
    FromReceiveThread([&] { session->UpdateTriggerCollider(first); });
    ASSERT_EQ(mp->triggerColliders.size(), 2u);
    // These references are kept across the update because a Ref to a destroyed object tests false,
    // which is how the destruction is seen below.
    const Ref<GameObject> oldGate = Trigger("Gate")->collider->gameObject();
    const Ref<GameObject> pit = Trigger("Pit")->collider->gameObject();

    FromReceiveThread([&] {
        session->UpdateTriggerCollider(Json{{"Gate", {{"boxCollider", Json::object()}}}});
    });
    ASSERT_EQ(mp->triggerColliders.size(), 1u);
    const auto gate = Trigger("Gate");
    // The flag depends on the update before: "Gate" was true when it first appeared and is false
    // now, although its record and object are new.
    EXPECT_FALSE(gate->addedByServer) << "named by the previous update";
    EXPECT_FALSE(oldGate) << "the replaced volume's object is destroyed";
    EXPECT_FALSE(pit) << "a volume no longer named takes its object with it";
    ASSERT_TRUE(gate->collider);
    EXPECT_EQ(gate->collider->gameObject()->name(), "Gate");
    // Replacing "Gate" and removing "Pit" in one update raises a single event, 2->1, not one for
    // each volume.
    EXPECT_EQ(changes, (std::vector<std::string>{"trigger 0->2", "trigger 2->1"}));
}

TEST_F(VolumesTest, StopSyncVolumesFollowTheSameStepsAndNameUnnamedOnes) {
    FromReceiveThread([&] {
        session->UpdateStopSyncColliders(Json{{"", {{"boxCollider", Json::object()}}}});
    });
    ASSERT_EQ(mp->stopSyncColliders.size(), 1u);
    ASSERT_TRUE(mp->stopSyncColliders[0]->collider);
    EXPECT_EQ(mp->stopSyncColliders[0]->collider->gameObject()->name(), "(Unnamed StopSyncCollider)");
    // A stop-sync update leaves the trigger list alone, and the changes compared at the end show
    // that it raised just its own event.
    EXPECT_TRUE(mp->triggerColliders.empty());
    FromReceiveThread([&] {
        session->UpdateTriggerCollider(Json{{"", {{"sphereCollider", Json::object()}}}});
    });
    EXPECT_EQ(mp->triggerColliders[0]->collider->gameObject()->name(), "(Unnamed TriggerCollider)");
    EXPECT_EQ(changes, (std::vector<std::string>{"stop 0->1", "trigger 0->1"}));
}

TEST_F(VolumesTest, AMalformedVolumeValueChangesNothing) {
    FromReceiveThread([&] {
        session->UpdateTriggerCollider(Json{{"Gate", {{"boxCollider", Json::object()}}}});
    });
    const auto gate = Trigger("Gate");
    const Ref<GameObject> object = gate->collider->gameObject();
    // Drops the "trigger 0->1" of the valid update, so that the list stays empty if the bad values
    // raise nothing.
    changes.clear();
    // Covers a value of the wrong outer type, a radius that is text or negative, a negative size,
    // a centre without z, a shape that is no object and a coordinate given as text. The last value
    // puts a valid "Gate" ahead of a bad "Pit": the whole value has to be checked before the first
    // volume is touched, or "Gate" would already have been replaced.
    const std::vector<Json> bad = {
        Json::array({"Gate"}),
        {{"Pit", {{"sphereCollider", {{"radius", "large"}}}}}},
        {{"Pit", {{"sphereCollider", {{"radius", -1}}}}}},
        {{"Pit", {{"boxCollider", {{"size", Vec(1, -1, 1)}}}}}},
        {{"Pit", {{"boxCollider", {{"center", {{"x", 1}, {"y", 2}}}}}}}},
        {{"Pit", {{"boxCollider", 3}}}},
        {{"Gate", {{"boxCollider", Json::object()}}},
         {"Pit", {{"position", {{"x", "1"}, {"y", 0}, {"z", 0}}}}}},
    };
    for (const Json& value : bad) FromReceiveThread([&] { session->UpdateTriggerCollider(value); });
    ASSERT_EQ(mp->triggerColliders.size(), 1u);
    // Compares pointers, so a replacement with equal content would fail as well.
    EXPECT_EQ(mp->triggerColliders[0], gate) << "no volume replaced or removed by a value that fails";
    EXPECT_TRUE(object);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
