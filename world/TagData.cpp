/*
 * Registers the fields of a tag record with the reflection builder, pairing each name with its
 * member, and holds no other logic.
 */
#include "world/TagData.h"

#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Material.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

// Unlike the behaviours, this type registers no base, so only the fields listed here are
// described. Each string repeats its member's name by hand. The compiler does not compare the two,
// so a renamed member needs its string checked, and a string paired with another member would
// still compile.
void TagData::Reflect(TypeBuilder<TagData>& type) {
    type.Field("tag", &TagData::tag)
        .Field("priority", &TagData::priority)
        .Field("engineTag", &TagData::engineTag)
        .Field("engineLayer", &TagData::engineLayer)
        .Field("invisible", &TagData::invisible)
        .Field("shadow", &TagData::shadow)
        .Field("collider", &TagData::collider)
        .Field("physicMaterial", &TagData::physicMaterial)
        .Field("renderMaterial", &TagData::renderMaterial)
        .Field("module", &TagData::module)
        .Field("defaultSpawnChance", &TagData::defaultSpawnChance)
        .Field("renderNavigation", &TagData::renderNavigation)
        .Field("navigationLayer", &TagData::navigationLayer)
        .Field("navigationColor", &TagData::navigationColor)
        .Field("navigationOffsetRange", &TagData::navigationOffsetRange)
        .Field("scripts", &TagData::scripts)
        .Field("spawn", &TagData::spawn)
        .Field("audio", &TagData::audio)
        .Field("audioMixerGroup", &TagData::audioMixerGroup)
        .Field("audioRange", &TagData::audioRange)
        .Field("audioVolume", &TagData::audioVolume)
        .Field("audioPitch", &TagData::audioPitch)
        .Field("audioDoppler", &TagData::audioDoppler);
}

}  // namespace Orvex
