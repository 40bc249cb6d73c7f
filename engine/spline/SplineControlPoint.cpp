/*
 * Finds its spline through the parent transform on each call instead of storing it, so a
 * re-parented point needs no bookkeeping here. Index and Distance ask that spline, which refreshes
 * itself before it answers.
 */
#include "engine/spline/SplineControlPoint.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"

namespace Splines {

SplineControlPoint::SplineControlPoint() {
    SetFrameSteps(FrameSteps::None);
}

void SplineControlPoint::Reflect(TypeBuilder<SplineControlPoint>& type) {
    type.Base<Behaviour>();
}

Ref<Spline> SplineControlPoint::spline() const {
    const Transform* own = transform().Get();
    const Transform* parent = own != nullptr ? own->parent().Get() : nullptr;
    return parent != nullptr ? parent->GetComponent<Spline>() : Ref<Spline>();
}

int SplineControlPoint::Index() const {
    const Ref<Spline> owner = spline();
    return owner ? owner->IndexOf(Ref<SplineControlPoint>(const_cast<SplineControlPoint*>(this))) : -1;
}

float SplineControlPoint::Distance() const {
    const Ref<Spline> owner = spline();
    if (!owner) return 0.0f;
    const int index = owner->IndexOf(Ref<SplineControlPoint>(const_cast<SplineControlPoint*>(this)));
    // IndexOf gives -1 for a point the spline does not list, which must not go on as an index.
    return index < 0 ? 0.0f : owner->ControlPointDistance(index);
}

void SplineControlPoint::Awake() {
    // A point added to an existing child: the spline cannot see a new component by itself.
    if (const Ref<Spline> owner = spline()) owner->SetDirty();
}

void SplineControlPoint::OnDestroy() {
    // Destroying just the component leaves the child count as it was, so without this mark the
    // spline would notice only in its thorough check.
    if (const Ref<Spline> owner = spline()) owner->SetDirty();
    if (joined) joined->RemoveControlPoint(Ref<SplineControlPoint>(this));
}

}  // namespace Splines
