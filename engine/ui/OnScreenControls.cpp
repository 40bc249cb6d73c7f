/*
 * Holds one shared update event, created on first use, and raises it.
 */
#include "engine/ui/OnScreenControls.h"

namespace OnScreenControls {

Action<>& OnUpdate() {
    static Action<> update;
    return update;
}

void RaiseUpdate() {
    OnUpdate()();
}

}  // namespace OnScreenControls
