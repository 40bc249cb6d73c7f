/*
 * Names a stored object tree and hands it to `InstantiateTemplate` for each copy, with or without
 * a pose. The tree is only read, so one template can be copied repeatedly; an empty handle logs an
 * error and gives an empty result.
 */
#include "engine/assets/Template.h"

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

Template::Template(Json tree, std::string resourcePath)
    : tree(std::move(tree)), resourcePath(std::move(resourcePath)) {
    const auto name = this->tree.is_object() ? this->tree.find("name") : this->tree.end();
    // Without a string "name" in the tree, the last path segment is used. With no slash, `rfind`
    // gives npos, and adding 1 wraps to 0, which keeps the whole path.
    SetName(this->tree.is_object() && name != this->tree.end() && name->is_string()
                ? name->get<std::string>()
                : this->resourcePath.substr(this->resourcePath.rfind('/') + 1));
}

Ref<GameObject> Instantiate(Ref<Template> original, Ref<Transform> parent) {
    const Template* source = original.Get();
    if (!source) {
        Log::Error("Instantiate", "the template to copy is empty");
        return {};
    }
    return InstantiateTemplate(source->Tree(), source->ResourcePath(), parent);
}

Ref<GameObject> Instantiate(Ref<Template> original, Vector3 position, Quaternion rotation,
                            Ref<Transform> parent) {
    const Template* source = original.Get();
    if (!source) {
        Log::Error("Instantiate", "the template to copy is empty");
        return {};
    }
    return InstantiateTemplate(source->Tree(), source->ResourcePath(), parent,
                               InstantiatePose{position, rotation});
}
