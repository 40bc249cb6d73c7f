/*
 * Builds one JSON road chunk twice and checks, after a single frame, that each copy has its own
 * working road, follower, connection and navigation line. The text is parsed once;
 * InstantiateTemplate creates the objects and resolves each "$ref" path, and the frame then moves
 * the vehicle. Expected positions are the chunk's origin plus the template's local figures, so the
 * same checks serve both copies.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineRenderer.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {

// A road chunk as its template stores it: a vehicle on a 100 m road (listed first, so its spline is
// set before the control points are placed), the road's navigation line, a side road joined at the
// road's end.
const char* const ChunkTemplate = R"({"name": "Chunk", "children": [
  {"name": "Vehicle", "components": [{"type": "Splines.SplineFollower", "fields": {
    "Spline": {"$ref": "Chunk/Road", "$component": "Splines.Spline"},
    "PositionMode": "WorldUnits", "AbsolutePosition": 40, "Speed": 10, "Clamping": "Loop",
    "OrientationMode": "SplineNormal"}}]},
  {"name": "Road", "components": [{"type": "Splines.Spline", "fields": {"sampleSpacing": 1.0}}], "children": [
    {"name": "CP0000", "components": [{"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0, "z": 0}}},
                                      {"type": "Splines.SplineControlPoint"}]},
    {"name": "CP0001", "components": [{"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0, "z": 50}}},
                                      {"type": "Splines.SplineControlPoint"}]},
    {"name": "CP0002", "components": [{"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0, "z": 100}}},
                                      {"type": "Splines.SplineControlPoint"}]},
    {"name": "Navigation", "components": [
      {"type": "LineRenderer"},
      {"type": "Splines.SplineRenderer", "fields": {
        "spline": {"$ref": "Chunk/Road", "$component": "Splines.Spline"},
        "lineRenderer": {"$ref": "Chunk/Road/Navigation", "$component": "LineRenderer"},
        "offsetRange": {"x": 2, "y": 3}}}]}]},
  {"name": "Side", "components": [{"type": "Splines.Spline"}], "children": [
    {"name": "CP0000", "components": [{"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0, "z": 100}}},
                                      {"type": "Splines.SplineControlPoint"}]},
    {"name": "CP0001", "components": [{"type": "Transform", "fields": {"localPosition": {"x": 30, "y": 0, "z": 130}}},
                                      {"type": "Splines.SplineControlPoint"}]}]},
  {"name": "Joint", "components": [{"type": "Splines.SplineConnection", "fields": {"controlPoints": [
    {"$ref": "Chunk/Road/CP0002", "$component": "Splines.SplineControlPoint"},
    {"$ref": "Chunk/Side/CP0000", "$component": "Splines.SplineControlPoint"}]}}]}
]})";

}  // namespace

TEST_F(SplineTest, AChunkTemplateBuildsItsSplinesConnectionsLinesAndFollowers) {
    const Json tree = Json::parse(ChunkTemplate);
    const Ref<GameObject> first = InstantiateTemplate(tree, "chunk.json");
    // The same parsed tree is used again, so the first build must leave it unchanged. The 500 m
    // shift along x separates the copies: anything tied to the wrong one would be far outside the
    // tolerances below.
    const Ref<GameObject> second =
        InstantiateTemplate(tree, "chunk.json", {}, InstantiatePose{{500, 0, 0}, Quaternion::identity});
    ASSERT_TRUE(first && second);
    // One frame is enough for the vehicle to advance, and the figures below count on exactly one.
    Frames(1);
    // The message tests for an empty list before calling front(), because front() on an empty
    // vector is undefined.
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());

    for (const Ref<GameObject>& chunk : {first, second}) {
        SCOPED_TRACE(chunk == first ? "first copy" : "second copy");
        const Vector3 origin = chunk->transform()->position();
        const Ref<Spline> road = chunk->transform()->Find("Road")->GetComponent<Spline>();
        const Ref<Spline> side = chunk->transform()->Find("Side")->GetComponent<Spline>();
        ASSERT_TRUE(road && side);
        EXPECT_NEAR(road->Length(), 100.0f, 1e-3f);

        const Ref<SplineFollower> vehicle =
            chunk->transform()->Find("Vehicle")->GetComponent<SplineFollower>();
        // Both copies were built from the same path, Chunk/Road, so comparing with this chunk's
        // road shows that the path was resolved within the copy and not to the first chunk found.
        EXPECT_EQ(vehicle->spline(), road) << "references point into the copy";
        EXPECT_EQ(vehicle->clamping(), ClampMode::Loop);
        // The template's 40 m plus one frame at speed 10: an advance of 0.2 m means a step of
        // about 0.02 s. The vehicle is listed before the road, so the stored 40 must also survive
        // the time when the road has no control points and therefore no length to measure against.
        EXPECT_NEAR(vehicle->absolutePosition(), 40.2f, 0.05f);
        EXPECT_TRUE(Near(vehicle->transform()->position(), origin + Vector3(0, 0, 40.2f), 0.05f));

        const Ref<SplineConnection> joint =
            chunk->transform()->Find("Joint")->GetComponent<SplineConnection>();
        ASSERT_EQ(joint->ControlPoints().size(), 2u);
        // The template stores the link only on the joint, as a list of control points. Each point
        // must still lead back to the joint: the road's last point and the side road's first, both
        // at local z = 100.
        EXPECT_EQ(road->LastVisibleControlPoint()->connection(), joint);
        EXPECT_EQ(side->ControlPoints().front()->connection(), joint);

        const Ref<LineRenderer> line =
            chunk->transform()->Find("Road/Navigation")->GetComponent<LineRenderer>();
        // 100 m at 1 m spacing gives 101 samples; the offsets drop 2 at the start and 3 at the
        // end, which leaves 96.
        ASSERT_EQ(line->positionCount(), 101 - 5);
        // The first sample kept is number 2, hence z = 2; adding the origin checks that the line
        // holds world positions.
        EXPECT_TRUE(Near(line->GetPosition(0), origin + Vector3(0, 0, 2)));
    }
}
