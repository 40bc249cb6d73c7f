/*
 * Opens a construction phase for its lifetime, with the constructor and destructor paired so that
 * leaving the block by an exception closes it too.
 */
#include "engine/scene/ConstructionScope.h"

#include "engine/scene/internal/SceneInternals.h"

ConstructionScope::ConstructionScope(Scene into) {
    SceneInternals::BeginConstruction(into.handle());
}
ConstructionScope::~ConstructionScope() {
    SceneInternals::EndConstruction();
}
bool ConstructionScope::IsOpen() {
    return SceneInternals::Constructing();
}
