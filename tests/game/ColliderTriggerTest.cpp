/*
 * Calls the trigger callbacks of a ColliderTrigger directly and checks what they open, hide and
 * store. Entering on the player's layer opens a window or the job list and hides the point's
 * marker, and leaving undoes both. Job points also write the number in their parent's name to
 * PlayerPrefs on entry and 0 on exit. No physics step is involved: each callback gets a fresh
 * collider whose layer is what the tests vary.
 */
#include "game/ColliderTrigger.h"

#include "engine/physics/BoxCollider.h"
#include "engine/store/PlayerPrefs.h"
#include "game/GameManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// A service point under a parent named `parentName`, the scene's "UI" with "Other/ShowJobs", and
// the game's real window templates.
class ColliderTriggerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        Debug::SetEnabled(true);
        ui = GameObject::Create("UI");
        auto other = GameObject::Create("Other", ui->transform());
        showJobs = GameObject::Create("ShowJobs", other->transform());
        // The list starts hidden, so finding it active later can only come from the trigger.
        showJobs->SetActive(false);
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
    // Builds a point below a parent whose name serves as the job number. The object stays inactive
    // until its type is set and the marker child exists, so both are there when the component is
    // enabled. Each call overwrites the marker field, which means that tests must finish with one
    // point before making the next.
    Ref<ColliderTrigger> MakePoint(ColliderTrigger::TriggerType type, const char* parentName = "7") {
        auto parent = GameObject::Create(parentName);
        auto object = GameObject::Create("Point", parent->transform());
        object->SetActive(false);
        auto point = object->AddComponent<ColliderTrigger>();
        point->Type = type;
        marker = GameObject::Create(ColliderTrigger::ChildName(type), object->transform());
        // Hidden first, so a visible marker afterwards proves that enabling the point showed it.
        marker->SetActive(false);
        object->SetActive(true);
        return point;
    }
    // Each call makes a new object, so an exit comes from another collider than the entry did. The
    // tests therefore rely on the layer and not on the same body returning.
    static Ref<Physics::Collider> Body(int layer) {
        auto object = GameObject::Create("TruckBody");
        object->SetLayer(layer);
        return object->AddComponent<Physics::BoxCollider>();
    }
    // Children of "UI" of that name.
    int Windows(const std::string& name) const {
        int count = 0;
        // The comparison yields 0 or 1, which is added to the count. Counting instead of finding
        // is what reveals a second window of the same name.
        for (int i = 0; i < ui->transform()->childCount(); ++i)
            count += ui->transform()->GetChild(i)->gameObject()->name() == name;
        return count;
    }
    Ref<GameObject> ui, showJobs, marker;
};

TEST_F(ColliderTriggerTest, AServicePointOpensItsWindowWhileTheTruckIsInside) {
    const std::pair<ColliderTrigger::TriggerType, const char*> kinds[] = {
        {ColliderTrigger::TriggerType::Sleep, "UI/SleepWindow"},
        {ColliderTrigger::TriggerType::Fuel, "UI/FuelWindow"},
        {ColliderTrigger::TriggerType::Repair, "UI/RepairWindow"},
    };
    for (const auto& [type, window] : kinds) {
        SCOPED_TRACE(window);
        const Ref<Behaviour> point = MakePoint(type);
        EXPECT_TRUE(marker->activeSelf()) << "shown when enabled";
        point->OnTriggerEnter(Body(0));
        EXPECT_FALSE(GameObject::Find(window)) << "only the player's layer";
        // Two entries in a row, as from a truck with several colliders, must not open two windows.
        point->OnTriggerEnter(Body(ColliderTrigger::PlayerLayer));
        point->OnTriggerEnter(Body(ColliderTrigger::PlayerLayer));
        // Adding 3 to the pointer skips "UI/", so "UI/FuelWindow" becomes "FuelWindow", the bare
        // name that Windows compares.
        EXPECT_EQ(Windows(window + 3), 1) << "opened once";
        EXPECT_FALSE(marker->activeSelf());
        point->OnTriggerExit(Body(ColliderTrigger::PlayerLayer));
        // The window is looked for one frame after the exit, so it may be removed at the end of
        // the frame.
        Frame();
        EXPECT_FALSE(GameObject::Find(window));
        EXPECT_TRUE(marker->activeSelf());
    }
}

TEST_F(ColliderTriggerTest, AJobPointShowsTheJobsAndStoresItsNumber) {
    const Ref<ColliderTrigger> point = MakePoint(ColliderTrigger::TriggerType::Job, "12");
    static_cast<Behaviour&>(*point).OnTriggerEnter(Body(ColliderTrigger::PlayerLayer));
    EXPECT_TRUE(showJobs->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(ColliderTrigger::JobPointKey), 12);
    static_cast<Behaviour&>(*point).OnTriggerExit(Body(ColliderTrigger::PlayerLayer));
    EXPECT_FALSE(showJobs->activeSelf());
    EXPECT_TRUE(marker->activeSelf());
    // With -1 as the default, a result of 0 means that zero was really stored and the key wasn't
    // merely deleted.
    EXPECT_EQ(PlayerPrefs::GetInt(ColliderTrigger::JobPointKey, -1), 0);
}

TEST_F(ColliderTriggerTest, AJobPointWhoseParentIsNotANumberStoresZeroWithOneError) {
    // Text around digits, a minus sign and a number beyond the range of int all count as
    // unreadable, although "-4" would parse as an integer.
    for (const char* name : {"Job 3", "-4", "", "99999999999"}) {
        SCOPED_TRACE(name);
        // The old value 5 makes the stored 0 visible as a write of this entry.
        PlayerPrefs::SetInt(ColliderTrigger::JobPointKey, 5);
        const Ref<ColliderTrigger> point = MakePoint(ColliderTrigger::TriggerType::Job, name);
        // Recording starts after the point is built, so the single error belongs to the entry
        // itself.
        LogRecorder log;
        static_cast<Behaviour&>(*point).OnTriggerEnter(Body(ColliderTrigger::PlayerLayer));
        EXPECT_EQ(PlayerPrefs::GetInt(ColliderTrigger::JobPointKey, -1), 0);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(showJobs->activeSelf()) << "the rest of the step runs";
        // Leaving hides the job list again; otherwise the next name would find it already active
        // and its check would prove nothing.
        static_cast<Behaviour&>(*point).OnTriggerExit(Body(ColliderTrigger::PlayerLayer));
    }
}

}  // namespace
}  // namespace Orvex
