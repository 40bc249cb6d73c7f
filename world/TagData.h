#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2Int.h"
#include "engine/scene/Ref.h"
#include "foundation/Utils.h"
#include "world/ScriptData.h"
#include "world/TagModule.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioMixerGroup;
class Material;
class Template;

namespace Physics {
class PhysicMaterial;
}

namespace Orvex {

// Authoring: how the world-building tool treats objects carrying one tag when it makes chunks and
// sectors. Nothing reads it while the game runs; it is kept so stored scenes read and write whole.
struct TagData {
    std::string tag;
    int priority = 0;
    std::string engineTag;  // the engine tag given to the tagged object
    int engineLayer = 0;    // the engine layer given to it
    Utils::EngineBool invisible = Utils::EngineBool::Undefined;
    Utils::EngineShadow shadow = Utils::EngineShadow::Undefined;
    Utils::EngineColliders collider = Utils::EngineColliders::Undefined;
    Ref<Physics::PhysicMaterial> physicMaterial;
    Ref<Material> renderMaterial;
    TagModule module = TagModule::None;
    float defaultSpawnChance = 0.5f;
    bool renderNavigation = false;
    int navigationLayer = 0;
    Ref<Material> navigationColor;
    Vector2Int navigationOffsetRange{0, 0};
    std::vector<ScriptData> scripts;
    Ref<Template> spawn;
    Ref<AudioClip> audio;
    Ref<AudioMixerGroup> audioMixerGroup;
    Vector2 audioRange{0.0f, 500.0f};
    float audioVolume = 1.0f;
    float audioPitch = 1.0f;
    float audioDoppler = 0.0f;

    static void Reflect(TypeBuilder<TagData>& type);
};

}  // namespace Orvex
