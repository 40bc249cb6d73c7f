#include "engine/ui/EventSystem.h"

void EventSystem::ProcessInput() {
    std::vector<PointerSample> batch;
    batch.swap(queued);
    for (const PointerSample& sample : batch) ProcessPointer(sample);
    UpdateSelected();
}
