/*
 * Checks how the world builder creates and removes objects, both at once and spread over frames.
 * The fixture registers three bare sector templates and keeps their GUIDs; the tests pass these as
 * asset references, step the engine with Frames and look at the returned operations, the callbacks
 * and the tracking in AssetSystem. An asynchronous operation needs frames to finish, so its result
 * is read after Frames has run.
 */
#include "world/WorldBuilder.h"

#include "WorldFixture.h"
#include "engine/scene/Behaviour.h"
#include "engine/spline/SplineManager.h"

namespace Orvex::WorldTesting {
namespace {

// A routine host that waits for builder operations as the spawners do, noting what it saw.
class BuilderCaller : public Behaviour {
public:
    // Entries are in the order the events happened, which lets a test tell the callback apart from
    // the resumed routine.
    std::vector<std::string> notes;
    Coroutine AwaitSingle(Ref<WorldBuilder> builder, AssetReference reference) {
        const auto operation = builder->AddSingle(
            reference, false,
            [this](const AssetReference&, Ref<GameObject>) { notes.push_back("callback"); });
        // The routine rests here until the operation is done. The callback captures this, so the
        // host object has to live until then.
        co_await operation.Wait();
        notes.push_back(operation.Result() ? "resumed with " + operation.Result()->name() : "resumed empty");
    }
};

class WorldBuilderTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The base SetUp has to run first, because AddSector writes into the folder made there.
        hill = AddSector("Hill");
        lake = AddSector("Lake");
        town = AddSector("Town");
        builder = MakeBuilder();
    }
    std::string hill, lake, town;
    Ref<WorldBuilder> builder;
};

TEST_F(WorldBuilderTest, BlockingAddsAreAtTheRootAndAsynchronousOnesInactiveUnderTheContainer) {
    // With true as the last argument the object is ready on return, so Result() can be read
    // without running a frame.
    Ref<GameObject> blocking = builder->AddSingle(AssetReference(hill), true).Result();
    ASSERT_TRUE(blocking);
    EXPECT_FALSE(blocking->transform()->parent());
    EXPECT_EQ(builder->_tempSingle, blocking);

    const Ref<GameObject> host = GameObject::Create("Host");
    const Ref<BuilderCaller> caller = host->AddComponent<BuilderCaller>();
    caller->StartCoroutine(caller->AwaitSingle(builder, AssetReference(lake)));
    EXPECT_TRUE(caller->notes.empty()) << "an asynchronous add never completes within the call";
    Frames(3);
    ASSERT_EQ(caller->notes.size(), 2u);
    EXPECT_EQ(caller->notes[0], "callback") << "the callback runs before the caller resumes";
    EXPECT_EQ(caller->notes[1], "resumed with Lake(Clone)");
    // The search by name finds nothing although the container exists, so the checks below go
    // through the builder's hiddenParent instead.
    const Ref<GameObject> container = GameObject::Find(WorldBuilder::HiddenParentName);
    EXPECT_FALSE(container) << "the container is inactive, so not found among active objects";
    ASSERT_TRUE(builder->hiddenParent);
    EXPECT_FALSE(builder->hiddenParent->activeSelf());
    EXPECT_EQ(builder->hiddenParent->name(), WorldBuilder::HiddenParentName);

    // Takes the container away between two adds, so the next add cannot rely on the reference it
    // kept.
    Object::DestroyImmediate(builder->hiddenParent);
    const auto again = builder->AddSingle(AssetReference(hill), false);
    ASSERT_TRUE(builder->hiddenParent) << "a destroyed container is made anew";
    EXPECT_FALSE(builder->hiddenParent->activeSelf());
    Frames(1);
    ASSERT_TRUE(again.Result());
    EXPECT_EQ(again.Result()->transform()->parent(), builder->hiddenParent->transform());
    // The instance counts as inactive through its parent, whatever its own flag says.
    EXPECT_FALSE(again.Result()->activeInHierarchy());
}

TEST_F(WorldBuilderTest, OverlappingBatchesEachHoldTheirOwnObjectsInOrder) {
    std::vector<std::string> firstSeen, secondSeen;
    const auto names = [](const std::vector<Ref<GameObject>>& list) {
        std::vector<std::string> out;
        for (const auto& object : list) out.push_back(object ? object->name() : "-");
        return out;
    };
    // The callbacks write to locals of this test by reference; both batches finish in the Frames
    // calls below, while those locals still exist.
    const auto first =
        builder->AddMultiple({AssetReference(hill), AssetReference(lake), AssetReference(town)}, false,
                             [&](const auto&, const auto& created) { firstSeen = names(created); });
    const auto second =
        builder->AddMultiple({AssetReference(town), AssetReference(hill)}, false,
                             [&](const auto&, const auto& created) { secondSeen = names(created); });
    // A batch with nothing to create is done at once, without a frame.
    const auto empty = builder->AddMultiple({}, false);
    EXPECT_TRUE(empty.IsDone());
    EXPECT_TRUE(empty.Result().empty());
    Frames(1);
    EXPECT_FALSE(first.IsDone()) << "one creation at a time";
    // With the frame above this makes five, one for each of the 3 + 2 objects in the two batches.
    Frames(4);
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    const std::vector<std::string> firstExpected{"Hill(Clone)", "Lake(Clone)", "Town(Clone)"};
    const std::vector<std::string> secondExpected{"Town(Clone)", "Hill(Clone)"};
    EXPECT_EQ(firstSeen, firstExpected);
    EXPECT_EQ(names(first.Result()), firstExpected);
    // The second batch lists Town before Hill, the reverse of their order in the first, so results
    // mixed between the batches or sorted by asset would show up here.
    EXPECT_EQ(secondSeen, secondExpected);
    EXPECT_EQ(names(second.Result()), secondExpected);
}

TEST_F(WorldBuilderTest, AFailedCreationLogsOneErrorNamingTheAsset) {
    int calls = 0;
    // The fixture numbers its GUIDs upwards from 1, so this one is not in the catalogue.
    const AssetReference unknown("00000000-0000-4000-8000-999999999999");
    const auto operation = builder->AddSingle(unknown, false, [&](const auto&, auto) { ++calls; });
    Frames(2);
    EXPECT_TRUE(operation.IsDone());
    EXPECT_FALSE(operation.Succeeded());
    // The success callback stays silent on failure; a caller learns of it from IsDone together
    // with Succeeded.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ErrorsContaining("[WorldBuilder] 00000000-0000-4000-8000-999999999999"), 1)
        << ::testing::PrintToString(errors);
}

TEST_F(WorldBuilderTest, RemovalsRunTheirCallbackOnceTheObjectIsGone) {
    const Ref<GameObject> made = builder->AddSingle(AssetReference(hill), true).Result();
    const Ref<GameObject> plain = GameObject::Create("Plain");
    bool madeGoneAtCallback = false;
    int listCalls = 0;
    bool missingRan = false;
    int madeCalls = 0;
    builder->RemoveSingle(made, [&] {
        ++madeCalls;
        // The lambda holds made by reference and tests it at the time of the call, so it sees
        // whether the object is already gone.
        madeGoneAtCallback = !made;
    });
    builder->RemoveSingle(Ref<GameObject>(), [&] { missingRan = true; });
    EXPECT_TRUE(missingRan) << "a missing object runs the callback at once";
    // One live object and one missing entry: the callback still runs once for the whole list, not
    // once per entry.
    builder->RemoveMultiple({plain, Ref<GameObject>()}, [&] { ++listCalls; });
    Frames(3);
    EXPECT_EQ(madeCalls, 1);
    EXPECT_TRUE(madeGoneAtCallback) << "released objects read as missing in the callback";
    EXPECT_EQ(listCalls, 1);
    EXPECT_FALSE(plain) << "an untracked object is destroyed instead";
    EXPECT_EQ(warnings.size(), 1u);
}

// A sector destroyed with its chunk leaves the tracking; releasing it afterwards is NotTracked.
TEST_F(WorldBuilderTest, InstancesDestroyedWithTheirParentAreNoLongerTracked) {
    const Ref<GameObject> chunk = builder->AddSingle(AssetReference(town), true).Result();
    const Ref<GameObject> sector = builder->AddSingle(AssetReference(hill), true).Result();
    // Moving the sector below the chunk ties their lives together, though each was created and
    // tracked on its own.
    sector->transform()->SetParent(chunk->transform());
    const std::size_t before = AssetSystem::TrackedCount();
    ASSERT_EQ(AssetSystem::ReleaseInstance(chunk), ReleaseResult::Released);
    Frames(2);
    // One release lowers the count by two: the chunk itself and the sector destroyed along with
    // it.
    EXPECT_EQ(AssetSystem::TrackedCount(), before - 2);
    EXPECT_EQ(AssetSystem::ReleaseInstance(sector), ReleaseResult::NotTracked);
}

TEST_F(WorldBuilderTest, StartUpClearsTheSplineManager) {
    // The builder from SetUp is removed first, so that the one made below goes through its
    // start-up with the old child already in place.
    Object::DestroyImmediate(builder->gameObject());
    const Ref<Splines::SplineManager> splines = Splines::SplineManager::GetOrCreate();
    GameObject::Create("Old connection", splines->transform());
    MakeBuilder();
    Frames(1);
    EXPECT_EQ(splines->transform()->childCount(), 0);
}

}  // namespace
}  // namespace Orvex::WorldTesting
