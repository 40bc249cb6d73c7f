/*
 * Keeps a component registered with its spline while enabled: SetSpline and OnEnable go through
 * Attach(), which registers first and refreshes second, and OnDisable unregisters but keeps the
 * reference, so enabling again resumes with the same spline.
 */
#include "engine/spline/SplineProcessor.h"

#include "engine/scene/Reflection.h"
#include "engine/spline/Spline.h"

namespace Splines {

void SplineProcessor::Reflect(TypeBuilder<SplineProcessor>& type) {
    type.Base<Behaviour>().Property("spline", &SplineProcessor::spline, &SplineProcessor::SetSpline);
}

void SplineProcessor::SetSpline(Ref<Spline> value) {
    if (value == processed) return;
    if (processed) processed->RemoveProcessor(Ref<SplineProcessor>(this));
    processed = value;
    // While disabled only the reference changes; OnEnable attaches to it later.
    if (isActiveAndEnabled()) Attach();
}

void SplineProcessor::OnEnable() {
    Attach();
}

void SplineProcessor::OnDisable() {
    if (processed) processed->RemoveProcessor(Ref<SplineProcessor>(this));
}

void SplineProcessor::Attach() {
    if (!processed) return;
    processed->AddProcessor(Ref<SplineProcessor>(this));
    // A dirty spline refreshes and calls every processor, this one included.
    if (processed->IsDirty()) {
        processed->Refresh();
    } else {
        Refresh();
    }
}

}  // namespace Splines
