#pragma once
// Everything needed to register types and convert reflected values: include this where a
// folder's Register<Folder>Types function lives. The rules are at the top of TypeRegistry.h.
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/ReflectionContainers.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/ReflectionEnums.h"
#include "engine/scene/ReflectionEvents.h"
#include "engine/scene/ReflectionHandles.h"
#include "engine/scene/ReflectionMath.h"
#include "engine/scene/ReflectionRecords.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/TypeRegistryBuilder.h"
