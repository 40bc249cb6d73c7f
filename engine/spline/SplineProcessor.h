#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Splines {

class Spline;

// The base of components that build something from a spline (a line, a mesh): while enabled it is
// registered with its spline, which calls Refresh() after every refresh of its samples. On
// enabling, and on getting another spline, it is refreshed at once.
class SplineProcessor : public Behaviour {
public:
    static void Reflect(TypeBuilder<SplineProcessor>& type);

    Ref<Spline> spline() const { return processed; }
    void SetSpline(Ref<Spline> value);

    // Called after the processed spline was refreshed; the spline is initialised and not dirty.
    virtual void Refresh() {}

    void OnEnable() override;
    void OnDisable() override;

protected:
    SplineProcessor() = default;

private:
    void Attach();
    Ref<Spline> processed;
};

}  // namespace Splines
