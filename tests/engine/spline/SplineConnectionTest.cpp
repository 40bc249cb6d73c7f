/*
 * Checks the rules by which a connection joins control points of different splines, and how a
 * manager object owns the connections of a scene. Joining is recorded on both sides: the
 * connection lists its points in the order they were added, and each point refers back to its
 * connection. The tests follow both sides through adding, moving, refusing and destroying.
 * Destruction takes effect at the end of a frame, so they run one before looking at the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineManager.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {
using Points = std::vector<Ref<SplineControlPoint>>;

// Creates the connection below the manager, which the first call brings into being. The manager
// test counts on that parent when it clears.
Ref<SplineConnection> MakeConnection(const char* name) {
    const Ref<GameObject> object = GameObject::Create(name, SplineManager::GetOrCreate()->transform());
    return object->AddComponent<SplineConnection>();
}
}  // namespace

TEST_F(SplineTest, AConnectionJoinsPointsOfDifferentSplinesInOrder) {
    const Ref<Spline> a = Straight("A", 10.0f), b = Straight("B", 10.0f), c = Straight("C", 10.0f);
    const Ref<SplineConnection> joint = MakeConnection("Connection");
    joint->AddControlPoints(
        {a->LastVisibleControlPoint(), b->ControlPoints().front(), c->ControlPoints().front()});
    EXPECT_EQ(joint->ControlPoints(),
              (Points{a->LastVisibleControlPoint(), b->ControlPoints().front(), c->ControlPoints().front()}));
    EXPECT_EQ(a->LastVisibleControlPoint()->connection(), joint);
    // Joining concerns the single point, not its spline: the other end of A stays free.
    EXPECT_FALSE(a->ControlPoints().front()->connection());

    joint->AddControlPoint(b->ControlPoints().front());
    EXPECT_EQ(joint->ControlPoints().size(), 3u) << "adding a point twice keeps one entry";
    EXPECT_TRUE(problems.empty());

    // A connection holds at most one point of any spline. The refused point gets false, one logged
    // problem and no reference to the connection, while repeating a point already held, as above,
    // passes silently.
    EXPECT_FALSE(joint->AddControlPoint(b->LastVisibleControlPoint())) << "B already has a point here";
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_FALSE(b->LastVisibleControlPoint()->connection());
}

TEST_F(SplineTest, AddingAPointOfAnotherConnectionMovesIt) {
    const Ref<Spline> a = Straight("A", 10.0f), b = Straight("B", 10.0f), c = Straight("C", 10.0f);
    const Ref<SplineConnection> first = MakeConnection("First");
    const Ref<SplineConnection> second = MakeConnection("Second");
    const Ref<SplineControlPoint> moving = b->ControlPoints().front();
    first->AddControlPoints({a->LastVisibleControlPoint(), moving});
    std::vector<std::string> notes;
    // A listener of its own takes log lines of any type. It is added after the first joining, so
    // it hears just the move, and removed before `notes` goes out of scope.
    const int id = Debug::AddListener(
        [&](const std::string& text, const std::string&, LogType) { notes.push_back(text); });
    second->AddControlPoints({c->ControlPoints().front(), moving});
    Debug::RemoveListener(id);

    EXPECT_EQ(moving->connection(), second);
    // The move also takes the point out of the old connection's list, so no point is listed twice.
    EXPECT_EQ(first->ControlPoints(), Points{a->LastVisibleControlPoint()});
    EXPECT_EQ(second->ControlPoints(), (Points{c->ControlPoints().front(), moving}));
    ASSERT_EQ(notes.size(), 1u) << "the move is logged";
    EXPECT_NE(notes[0].find("First"), std::string::npos);
    EXPECT_NE(notes[0].find("Second"), std::string::npos);
}

TEST_F(SplineTest, DestroyedPointsAndConnectionsLetGoOfEachOther) {
    const Ref<Spline> a = Straight("A", 10.0f), b = Straight("B", 10.0f);
    const Ref<SplineConnection> joint = MakeConnection("Connection");
    joint->AddControlPoints({a->LastVisibleControlPoint(), b->ControlPoints().front()});

    // First the point's side: destroying a whole spline must drop its entry from the connection.
    Object::Destroy(b->gameObject());
    Frames(1);
    EXPECT_EQ(joint->ControlPoints(), Points{a->LastVisibleControlPoint()});

    // Then the other side: a surviving point must not keep a reference to a connection that is
    // gone.
    Object::Destroy(joint->gameObject());
    Frames(1);
    EXPECT_FALSE(a->LastVisibleControlPoint()->connection());
}

TEST_F(SplineTest, TheManagerParentsConnectionsAndClearsThem) {
    // Has to come before GetOrCreate and MakeConnection, both of which create the manager.
    EXPECT_FALSE(SplineManager::Instance()) << "there is none until one is asked for";
    const Ref<SplineManager> manager = SplineManager::GetOrCreate();
    EXPECT_EQ(manager->name(), SplineManager::ObjectName);
    EXPECT_EQ(SplineManager::GetOrCreate(), manager) << "one manager";
    MakeConnection("One");
    MakeConnection("Two");
    ASSERT_EQ(manager->transform()->childCount(), 2);
    manager->Clear();
    EXPECT_EQ(manager->transform()->childCount(), 2) << "destroys at the end of the frame";
    Frames(1);
    EXPECT_EQ(manager->transform()->childCount(), 0);
    // Clear destroys the children and leaves the manager's own object active.
    EXPECT_TRUE(manager->gameObject()->activeSelf());

    // The source reports success without building anything, which is enough for the scene change
    // to complete.
    SceneManager::SetSceneSource([](const std::string&, Scene) { return true; });
    SceneManager::LoadScene("World");
    Frames(1);
    // A reference to a destroyed object tests false, so `manager` can still be asked after its
    // object is gone.
    EXPECT_FALSE(manager);
    EXPECT_FALSE(SplineManager::Instance()) << "the manager goes with its scene";
    EXPECT_TRUE(SplineManager::GetOrCreate()) << "and the next scene makes its own";
}
