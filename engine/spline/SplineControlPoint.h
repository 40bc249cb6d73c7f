#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Splines {

class Spline;
class SplineConnection;

// A point the curve of the Spline on its parent object passes through. Its place is its object's
// world position; it belongs to at most one connection.
class SplineControlPoint : public Behaviour {
public:
    SplineControlPoint();

    static void Reflect(TypeBuilder<SplineControlPoint>& type);

    // The Spline on the parent object; empty when the parent has none.
    Ref<Spline> spline() const;
    // The connection that joins this point to points of other splines; empty when none.
    Ref<SplineConnection> connection() const { return joined; }
    // Place in its spline's curve order, or -1.
    int Index() const;
    // Distance along its spline, 0 when it has none.
    float Distance() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class SplineConnection;
    Ref<SplineConnection> joined;  // kept by the connection
};

}  // namespace Splines
