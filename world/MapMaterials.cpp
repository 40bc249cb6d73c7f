/*
 * Switches a chunk between its day and night looks: objects are toggled through two opposite
 * lists, then the animations of cloned props are started or stopped. The material lists are only
 * exposed through reflection here.
 */
#include "world/MapMaterials.h"

#include "engine/render/Animation.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void MapMaterials::Switch(bool day) {
    for (const Ref<GameObject>& object : nightObjects)
        if (object) object->SetActive(!day);
    for (const Ref<GameObject>& object : dayObjects)
        if (object) object->SetActive(day);
    for (const Ref<Transform>& holder : animObject) {
        if (!holder) continue;
        for (int i = 0; i < holder->childCount(); ++i) {
            const Ref<Transform> child = holder->GetChild(i);
            // Only direct children with the clone mark in their name count. The child count is
            // tested because the next line takes the first grandchild.
            if (child->name().find("(Clone)") == std::string::npos || child->childCount() == 0) continue;
            // The animation is looked for on the child's first child alone; a prop without one
            // there is skipped.
            const Ref<Animation> animation = child->GetChild(0)->GetComponent<Animation>();
            if (!animation) continue;
            if (day)
                animation->Play();
            else
                animation->Stop();
        }
    }
}

void MapMaterials::Reflect(TypeBuilder<MapMaterials>& type) {
    type.Base<Behaviour>()
        .Field("roadMaterials", &MapMaterials::roadMaterials)
        .Field("terrainMaterials", &MapMaterials::terrainMaterials)
        .Field("nightObjects", &MapMaterials::nightObjects)
        .Field("emissiveMaterials", &MapMaterials::emissiveMaterials)
        .Field("dayObjects", &MapMaterials::dayObjects)
        .Field("animObject", &MapMaterials::animObject);
}

}  // namespace Orvex
