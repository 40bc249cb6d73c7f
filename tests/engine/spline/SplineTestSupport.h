/*
 * Gives the spline tests a fixture with a freshly reset engine and helpers that build splines from
 * game objects. MakeSpline creates the object and hands each position to AddPoint, and Straight is
 * MakeSpline with three points in a line. Whatever the engine logs above the plain level lands in
 * a list the tests can count.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"

// Positions compared to the millimetre (rotations leave float noise in the last digits).
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    // A NaN in the position makes the comparison false, so it is reported as a failure and not as
    // near.
    if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.ToString("0.0000") << " is not " << expected.ToString("0.0000");
}

// A fresh engine per test with the spline types registered; collects warnings and errors.
class SplineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        listener = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            // Keeps every type but plain log messages, so a warning counts as a problem just like
            // an error.
            if (type != LogType::Log) problems.push_back(text);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture is destroyed.
        Debug::RemoveListener(listener);
        Engine::Reset();
    }
    static void Frames(int count, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) Engine::Tick(seconds);
    }

public:
    // A spline object with one control point child ("CP0000", ...) per local position.
    static Ref<Splines::Spline> MakeSpline(const std::string& name, const std::vector<Vector3>& points,
                                           Ref<Transform> parent = {}) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        const Ref<Splines::Spline> spline = object->AddComponent<Splines::Spline>();
        for (std::size_t i = 0; i < points.size(); ++i) AddPoint(spline, points[i]);
        return spline;
    }
    static Ref<Splines::SplineControlPoint> AddPoint(Ref<Splines::Spline> spline, Vector3 local) {
        std::string name = std::to_string(spline->transform()->childCount());
        // Pads the child count to four digits: child 7 becomes CP0007. The min keeps the
        // subtraction from wrapping below zero once the number has more than four digits.
        name = "CP" + std::string(4 - std::min<std::size_t>(4, name.size()), '0') + name;
        const Ref<GameObject> point = GameObject::Create(name, spline->transform());
        // The position is set before the component is added, so the control point starts out in
        // its place.
        point->transform()->SetLocalPosition(local);
        return point->AddComponent<Splines::SplineControlPoint>();
    }
    // A straight spline along +Z from the origin, `metres` long.
    static Ref<Splines::Spline> Straight(const std::string& name, float metres, Ref<Transform> parent = {}) {
        // The middle point sits at half the length, which makes child 2 the end of the line; tests
        // rely on that index.
        return MakeSpline(name, {{0, 0, 0}, {0, 0, metres * 0.5f}, {0, 0, metres}}, parent);
    }

protected:
    std::vector<std::string> problems;
    int listener = 0;
};
