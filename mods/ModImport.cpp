/*
 * Turns one parsed mod record into live scene objects. Run checks the caps, remembers the
 * serializer's state, creates the object tree and then walks it once per pass; each pass finds its
 * objects again by uniqueId in the object dictionary. The component pass stores each component
 * under its id in that object's entry, where the physic material and value passes look it up, so
 * the order of the passes is fixed. Top-level objects, new assets and renamed templates are noted
 * as they come up, and Undo works from those lists when a pass has failed.
 */
#include "mods/ModImport.h"

#include "mods/IDObjectPair.h"
#include "mods/ModNumberText.h"
#include "mods/ModSerialization.h"
#include "mods/PackedArray.h"

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace Orvex {

namespace {

constexpr std::string_view Tag = "ModSerialization";

// Cuts white space from both ends; a text of nothing but white space gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// A component type that mod files may name: registered, a component, and marked for mods
// (the transform is never added, the object's own is used, so it needs no mark).
const TypeInfo* GetTypeByName(std::string_view fullName) {
    const TypeInfo* type = TypeRegistry::Global().Find(fullName);
    if (type == nullptr || !type->IsComponent()) return nullptr;
    if (type->Type() == typeid(Transform)) return type;
    return HasAllow(type->AllowFlags(), Allow::Mods) && type->CanCreate() ? type : nullptr;
}

// Returns a pointer into the list, or null when nothing matches. With duplicate ids the first
// record wins. The pointer holds only while the list is not changed, which is the case for the
// lists of root during a run.
template <class T, class P>
const T* FirstOf(const std::vector<T>& list, P&& matches) {
    auto found = std::find_if(list.begin(), list.end(), matches);
    return found != list.end() ? &*found : nullptr;
}

}  // namespace

ModImport::ModImport(ModSerialization& owner, ModMain& root) : owner(owner), root(root) {}

// Keeps the first reason only, so a later failure cannot hide the cause. It returns false so that
// a pass can stop and report in one statement.
bool ModImport::Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
}

// Visits a record before its children, depth first, and stops the whole walk at the first false.
// Each call covers the complete tree, so when one pass ends, its results exist for every object
// before the next pass starts.
template <class F>
bool ModImport::RecursiveOperation(const std::vector<ModObject>& list, F&& operation) {
    for (const ModObject& record : list) {
        if (!operation(record)) return false;
        if (!RecursiveOperation(record.children, operation)) return false;
    }
    return true;
}

// Compares the record's totals with the owner's limits before anything is built. A total equal to
// its limit still passes. It works on the record alone and changes nothing.
Result<void> ModImport::CheckCaps() const {
    const int objects = ModSerialization::CountChildren(root.objects);
    if (objects > owner.maxObjectsPerFile)
        return Result<void>::Failure("the file has more objects than " +
                                     std::to_string(owner.maxObjectsPerFile));
    long long components = 0;
    // An explicit stack of child lists instead of recursion. It holds pointers to lists inside
    // root, which stay valid while the stack itself grows.
    std::vector<const std::vector<ModObject>*> pending{&root.objects};
    while (!pending.empty()) {
        const auto* list = pending.back();
        pending.pop_back();
        for (const ModObject& record : *list) {
            components += static_cast<long long>(record.serializedComponents.size());
            pending.push_back(&record.children);
        }
    }
    if (components > owner.maxComponentsPerFile)
        return Result<void>::Failure("the file has more components than " +
                                     std::to_string(owner.maxComponentsPerFile));
    long long vertices = 0;
    // Estimates the vertex count from the length of the Base64 text without decoding it: four
    // characters carry three bytes, and a vertex takes twelve bytes as three floats. For example,
    // 1600 characters give 1200 bytes, or 100 vertices. The sum is a long long, so many large
    // meshes do not overflow it.
    for (const ModMesh& mesh : root.meshes)
        vertices += static_cast<long long>(mesh.vertices.size()) * 3 / 4 / 12;
    if (vertices > owner.maxVerticesPerFile)
        return Result<void>::Failure("the file has more vertices than " +
                                     std::to_string(owner.maxVerticesPerFile));
    return Result<void>::Success();
}

// Builds the file below the given parent and returns the first failure, if there is one. On
// success the object dictionary and the module map describe this file only, while the material,
// texture and physic material dictionaries also keep what they held before.
Result<void> ModImport::Run(Ref<Transform> parent) {
    // Has to stay ahead of all changes below, because this return does not go through Undo or the
    // restore.
    if (Result<void> caps = CheckCaps(); !caps) return caps;
    ModRegistries& registries = owner.Registries();
    // What a failed file must leave as it was.
    const ObjectDictionary objectsBefore = registries.objectDictionary;
    const ObjectDictionary materialsBefore = registries.materialDictionary;
    const ObjectDictionary texturesBefore = registries.textureDictionary;
    const ObjectDictionary physicBefore = registries.physicMaterialDictionary;
    const auto modulesBefore = owner.modObjectModuleData;

    owner.loadedObjects.push_back(LoadedObjectReference{root.name, root.modType, {}, {}, {}, {}, {}});
    // Taken after the push, so it points at the stored entry. The passes add their top-level
    // objects and meshes to it directly.
    loaded = &owner.loadedObjects.back();
    // Object ids are looked up within one file, so the dictionary starts empty and an id used by
    // an earlier file cannot be found by mistake. The module map is cleared for the same reason.
    // The other three dictionaries are kept, which lets an id that is already registered be
    // reused.
    registries.objectDictionary = ObjectDictionary();
    owner.modObjectModuleData.clear();

    // Without a parent the objects go under the mod container; if there is none either, they stay
    // without a parent.
    if (!parent && owner.modContainer) parent = owner.modContainer->transform();
    CreateChildrenRecursively(root.objects, parent, true);

    // The && chain stops at the first pass that fails. Components come first because the mesh pass
    // needs the mesh filter and renderer, and the physic material pass needs the colliders. Member
    // values come last because they may refer to objects, components and materials by id, and
    // those must be registered by then, including ones that belong to objects further down the
    // file.
    const bool ok =
        error.empty() &&
        RecursiveOperation(root.objects,
                           [&](const ModObject& r) { return CreateComponentsOfModObject(r); }) &&
        RecursiveOperation(root.objects,
                           [&](const ModObject& r) { return ConfigurateMeshesAndMaterials(r); }) &&
        RecursiveOperation(root.objects,
                           [&](const ModObject& r) { return CreatePhysicMaterialsOfModObject(r); }) &&
        RecursiveOperation(root.objects, [&](const ModObject& r) { return SetVariablesOfModObject(r); });
    if (ok) {
        for (const Ref<Object>& asset : madeAssets) {
            // Meshes are left out here because the loaded entry already holds them in its own map;
            // the other assets would have no such record.
            if (!RefCast<Mesh>(asset)) owner.importedAssets.push_back(asset);
        }
        return Result<void>::Success();
    }

    Undo();
    // After this, loaded points to a removed entry, so nothing below may use it.
    owner.loadedObjects.pop_back();
    registries.objectDictionary = objectsBefore;
    registries.materialDictionary = materialsBefore;
    registries.textureDictionary = texturesBefore;
    registries.physicMaterialDictionary = physicBefore;
    owner.modObjectModuleData = modulesBefore;
    return Result<void>::Failure(error);
}

// Takes back what the lists recorded. Only top-level objects are destroyed by name, since all
// others were parented below them. The registries are not touched here; Run restores them
// afterwards.
void ModImport::Undo() {
    for (const Ref<GameObject>& object : created) Object::DestroyImmediate(Ref<Object>(object));
    for (const Ref<Object>& asset : madeAssets) {
        if (asset) RuntimeAssets::Release(asset);
    }
    // Templates belong to the owner's configuration and outlive this import, so a failed file must
    // give them back their earlier names.
    for (auto& [material, name] : renamedTemplates) {
        if (material) material->SetName(name);
    }
}

// Creates an object for each record, parents it and registers it under its uniqueId, then does the
// same for its children. Components are not added yet; the later passes find the object again
// through that id.
void ModImport::CreateChildrenRecursively(const std::vector<ModObject>& list, Ref<Transform> parent,
                                          bool topLevel) {
    for (const ModObject& record : list) {
        Ref<GameObject> object = GameObject::Create(record.name);
        // Children always come here with a parent and topLevel false, so both lists receive only
        // the roots of the file.
        if (topLevel || !parent) {
            loaded->gameObjects.push_back(object);
            created.push_back(object);
        }
        if (parent) object->transform()->SetParent(parent, true);
        owner.Registries().objectDictionary.Add(record.uniqueId, Ref<Object>(object));
        if (!record.tag.empty()) object->SetTag(record.tag);
        object->SetLayer(record.layer);
        object->SetActive(record.activeSelf);
        // Keeps the record's module text beside the object, under the same id as in the object
        // dictionary.
        owner.modObjectModuleData[record.uniqueId] = ModObjectModuleData{record.module};
        CreateChildrenRecursively(record.children, object->transform(), false);
    }
}

// Adds the components a record names and registers each under its component id in the object's own
// entry. Component ids are thus looked up per object, not across the file. A type that mods may
// not use fails the whole file instead of being left out.
bool ModImport::CreateComponentsOfModObject(const ModObject& record) {
    ObjectDictionary& objects = owner.Registries().objectDictionary;
    Ref<GameObject> object = RefCast<GameObject>(objects.Get(record.uniqueId));
    if (!object) return true;
    std::shared_ptr<IDObjectPair> entry = objects.GetPair(record.uniqueId);
    for (const ModSerializedComponent& component : record.serializedComponents) {
        const TypeInfo* type = GetTypeByName(component.componentType);
        if (type == nullptr) {
            Log::Error(Tag, "Type <color=yellow>{0}</color> cannot be found. Be sure to type name is correct",
                       component.componentType);
            return Fail("component type \"" + component.componentType + "\" of object \"" + record.uniqueId +
                        "\" is not one a mod may add");
        }
        Ref<Component> added;
        // The object already has its transform, so that one is registered under the record's id
        // and no second one is added.
        if (type->Type() == typeid(Transform)) {
            added = RefCast<Component>(Ref<Object>(object->transform()));
        } else {
            Component* made = type->AddComponent(*object);
            if (made == nullptr)
                return Fail("component \"" + component.componentType + "\" cannot be added to object \"" +
                            record.uniqueId + "\"");
            added = Ref<Component>(made);
        }
        // Later passes depend on this entry: the physic material pass goes from a component to its
        // id, the value pass from an id to its component.
        entry->children.Add(component.id, Ref<Object>(added));
    }
    return true;
}

// Gives an object its mesh, then its materials. The mesh is built from packed arrays the first
// time its id is met. For the materials, the renderer first receives the templates, and then each
// slot marked as an instance is replaced by a copy with its own values.
bool ModImport::ConfigurateMeshesAndMaterials(const ModObject& record) {
    ModRegistries& registries = owner.Registries();
    Ref<GameObject> object = RefCast<GameObject>(registries.objectDictionary.Get(record.uniqueId));
    // An object without a mesh id is passed over entirely, its materials included.
    if (!record.mesh) return true;
    if (!object) return Fail("object \"" + record.uniqueId + "\" is missing");
    const int meshId = *record.mesh;
    const ModMesh* meshRecord = FirstOf(root.meshes, [&](const ModMesh& m) { return m.id == meshId; });
    if (meshRecord == nullptr) return Fail("mesh " + std::to_string(meshId) + " has no mesh record");

    Ref<Mesh> mesh;
    // Objects naming the same mesh id share one Mesh. If three objects use mesh 4, the arrays are
    // decoded for the first, and the other two take the mesh from the map.
    if (auto found = loaded->meshes.find(meshId); found != loaded->meshes.end()) {
        mesh = found->second;
    } else {
        mesh = Mesh::Create();
        // Noted before the arrays are decoded, so that a mesh abandoned on a bad array is still
        // released by Undo.
        madeAssets.push_back(Ref<Object>(mesh));
        loaded->meshes[meshId] = mesh;
        PackedArray& packer = owner.Settings().Packer();
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        std::vector<Vector2> uv;
        // The number after the array type is how many components make up one element: three for a
        // position, one for an index, two for a texture coordinate. The || chain stops at the
        // first array that cannot be unpacked.
        if (!packer.ConvertBase64ToValue<Vector3>(meshRecord->vertices, vertices, ArrayType::Vector3, 3,
                                                  &PackedArray::ConvertToVector3) ||
            !packer.ConvertBase64ToValue<int>(meshRecord->triangles, triangles, ArrayType::Int32, 1,
                                              &PackedArray::ConvertToInt) ||
            !packer.ConvertBase64ToValue<Vector2>(meshRecord->uv, uv, ArrayType::Vector2, 2,
                                                  &PackedArray::ConvertToVector2))
            return Fail("mesh " + std::to_string(meshId) + " has an array that is not packed Base64");
        // Vertices must be set first, because triangles are checked against the vertices present
        // and texture coordinates against their number.
        mesh->SetVertices(std::move(vertices));
        if (!mesh->SetTriangles(triangles))
            return Fail("mesh " + std::to_string(meshId) + " has triangles that name missing vertices");
        if (!mesh->SetUVs(std::move(uv)))
            return Fail("mesh " + std::to_string(meshId) + " has texture coordinates of another length");
    }
    // Mesh records carry positions, triangles and texture coordinates but no normals, so they are
    // derived here.
    mesh->RecalculateNormals();

    // The filter and the renderer were added by the component pass. The renderer may also sit on a
    // child, while the filter must be on the object itself.
    Ref<MeshFilter> filter = object->GetComponent<MeshFilter>();
    if (!filter) return Fail("object \"" + record.uniqueId + "\" has a mesh but no mesh holder");
    Ref<Renderer> renderer = object->GetComponentInChildren<Renderer>(false);
    // An object inactive in the hierarchy can only find its renderer among inactive objects.
    if (!renderer && !object->activeInHierarchy()) renderer = object->GetComponentInChildren<Renderer>(true);
    if (!renderer) return Fail("object \"" + record.uniqueId + "\" has a mesh but no renderer");
    filter->SetMesh(mesh);

    // The two lists grow together, so index i means the same slot in both, and in the renderer
    // once the list is assigned.
    std::vector<Ref<Material>> slots;
    std::vector<const ModMaterial*> slotRecords;
    for (const std::string& id : record.materials) {
        const ModMaterial* material =
            FirstOf(root.materials, [&](const ModMaterial& m) { return m.id == id; });
        if (material == nullptr) return Fail("material \"" + id + "\" has no material record");
        // Gets the template's name by cutting at "(Instance" and trimming: "Wood (Instance)"
        // becomes "Wood". A name without that mark gives npos as the length, which keeps the whole
        // text.
        const std::string name = Trim(
            std::string_view(material->materialName).substr(0, material->materialName.find("(Instance")));
        Ref<Material> templateMaterial;
        for (const MaterialData& data : owner.materialData) {
            if (data.material && data.material->name() == name) {
                templateMaterial = data.material;
                break;
            }
        }
        if (!templateMaterial)
            return Fail("material \"" + id + "\" names \"" + name + "\", which is no template material");
        if (templateMaterial->name() != material->materialName) {
            // The earlier name is stored before the change, since Undo has no other source for it.
            renamedTemplates.emplace_back(templateMaterial, templateMaterial->name());
            templateMaterial->SetName(material->materialName);
        }
        slots.push_back(templateMaterial);
        slotRecords.push_back(material);
    }
    renderer->SetSharedMaterials(slots);

    for (std::size_t i = 0; i < slotRecords.size(); ++i) {
        const ModMaterial& material = *slotRecords[i];
        // Asked anew for each slot, because an earlier slot of this same renderer may just have
        // registered the id.
        const bool registered = registries.materialDictionary.ContainsKey(material.id);
        // Read back from the renderer on each round, so that replacements made for earlier slots
        // are kept when the whole list is set again.
        std::vector<Ref<Material>> copy = renderer->sharedMaterials();
        // An instance whose id is already registered is shared, so its properties are not applied
        // a second time.
        if (material.instance && registered) {
            copy[i] = RefCast<Material>(registries.materialDictionary.Get(material.id));
            renderer->SetSharedMaterials(copy);
        } else if (material.instance) {
            // The copy starts from the template in this slot. Properties are written to such
            // copies only; the template that other objects may share keeps its values.
            Ref<Material> made = Material::CreateCopy(copy[i]);
            madeAssets.push_back(Ref<Object>(made));
            made->SetName(copy[i] ? copy[i]->name() : std::string());
            copy[i] = made;
            if (!ApplyProperties(material, *made)) return false;
            renderer->SetSharedMaterials(copy);
            registries.materialDictionary.Add(material.id, Ref<Object>(renderer->sharedMaterials()[i]));
        } else if (!registered) {
            // A material that is not an instance is registered as the template itself, so
            // references to its id lead to the shared material.
            registries.materialDictionary.Add(material.id, Ref<Object>(copy[i]));
        }
    }
    return true;
}

// Writes the stored values to a new material copy. The type text decides how value is read: as a
// texture id, a number, packed floats or a cubemap name. A property of another type is skipped
// without an error.
bool ModImport::ApplyProperties(const ModMaterial& record, Material& material) {
    ModRegistries& registries = owner.Registries();
    for (const ModMaterialProperty& property : record.properties) {
        if (property.type == "Texture2D") {
            const ModTexture* texture =
                FirstOf(root.textures, [&](const ModTexture& t) { return t.id == property.value; });
            if (texture == nullptr) return Fail("texture \"" + property.value + "\" has no texture record");
            // A texture is decoded once per id; later materials, also those of later files, take
            // it from the dictionary. The texture record must still be present in this file, as it
            // was looked up above.
            if (!registries.textureDictionary.ContainsKey(property.value)) {
                CryptoResult bytes = Base64::Decode(texture->data);
                if (!bytes) return Fail("texture \"" + property.value + "\" is not Base64");
                Ref<Texture2D> made = Texture2D::Create(2, 2);
                // Noted before the image is loaded, so a texture whose data turns out unreadable
                // is released by Undo.
                madeAssets.push_back(Ref<Object>(made));
                if (!made->LoadImage(bytes.bytes))
                    return Fail("texture \"" + property.value +
                                "\" is not a PNG or JPEG image the game reads");
                made->SetName(texture->name);
                made->Apply(true);
                registries.textureDictionary.Add(property.value, Ref<Object>(made));
            }
            material.SetTexture(property.name,
                                RefCast<Texture>(registries.textureDictionary.Get(property.value)));
        } else if (property.type == "Single") {
            const std::optional<float> value = ModNumberText::ParseSingle(property.value);
            if (!value)
                return Fail("material \"" + record.id + "\" has a float \"" + property.name +
                            "\" that is no number");
            material.SetFloat(property.name, *value);
        } else if (property.type == "Vector4") {
            // This list belongs to the settings and is shared, so its content is only good until
            // the next use; the four values are copied out at once. Floats after the fourth are
            // ignored.
            std::vector<float>& floats = owner.Settings().FloatList();
            if (!owner.Settings().Packer().ConvertBase64ToValue<float>(
                    property.value, floats, ArrayType::Float, 1, &PackedArray::ConvertToFloat) ||
                floats.size() < 4)
                return Fail("material \"" + record.id + "\" has a vector \"" + property.name +
                            "\" of fewer than four floats");
            material.SetVector(property.name, Vector4(floats[0], floats[1], floats[2], floats[3]));
        } else if (property.type == "Cubemap") {
            // Cubemaps are not stored in the file. They are matched by name against the configured
            // ones, and the first match is used.
            Ref<Cubemap> cubemap;
            for (const Ref<Cubemap>& candidate : owner.cubemaps) {
                if (candidate && candidate->name() == property.value) {
                    cubemap = candidate;
                    break;
                }
            }
            if (!cubemap)
                return Fail("material \"" + record.id + "\" names cubemap \"" + property.value +
                            "\", which is not configured");
            material.SetTexture(property.name, RefCast<Texture>(cubemap));
        }
    }
    return true;
}

// Finds the physic material of each collider through the text of its sharedMaterial variable. It
// must run after the component pass, which supplies the colliders and their ids, and before the
// value pass.
bool ModImport::CreatePhysicMaterialsOfModObject(const ModObject& record) {
    ModRegistries& registries = owner.Registries();
    Ref<GameObject> object = RefCast<GameObject>(registries.objectDictionary.Get(record.uniqueId));
    if (!object) return true;
    std::shared_ptr<IDObjectPair> entry = registries.objectDictionary.GetPair(record.uniqueId);
    for (const auto& collider : object->GetComponents<Physics::Collider>()) {
        if (RefCast<Physics::WheelCollider>(collider)) continue;
        // Goes backwards from the live collider to its id, then to its record. Without an id the
        // lambda matches nothing, so a collider that did not come from the file's records makes
        // the import fail.
        const std::optional<std::string> componentId = entry->children.IdOf(Ref<Object>(collider));
        const ModSerializedComponent* component =
            FirstOf(record.serializedComponents,
                    [&](const ModSerializedComponent& c) { return componentId && c.id == *componentId; });
        if (component == nullptr)
            return Fail("a collider of object \"" + record.uniqueId + "\" has no component record");
        const ModSerializedVariable* variable = FirstOf(
            component->variables, [](const ModSerializedVariable& v) { return v.name == "sharedMaterial"; });
        // A collider whose record names no material, or has no value for it, keeps what it has.
        if (variable == nullptr || !variable->value) continue;
        std::string id = *variable->value;
        // The variable holds its id as quoted text. Quotes become spaces and are then trimmed
        // away, so "12" with its quotes becomes plain 12. The word null remains as it is and means
        // that no material is set.
        std::replace(id.begin(), id.end(), '"', ' ');
        id = Trim(id);
        if (id == "null") continue;
        const ModPhysicMaterial* stored =
            FirstOf(root.physicMaterials, [&](const ModPhysicMaterial& m) { return m.id == id; });
        if (stored == nullptr) return Fail("physic material \"" + id + "\" has no physic material record");
        Ref<Physics::PhysicMaterial> material;
        // A configured material of the same name takes precedence; the numbers stored in the file
        // are then not used.
        for (const PhysicMaterialData& data : owner.physicMaterialData) {
            if (data.physicMaterial && data.physicMaterial->name() == stored->name) {
                material = data.physicMaterial;
                break;
            }
        }
        if (!material) {
            material = Physics::PhysicMaterial::Create(stored->name);
            madeAssets.push_back(Ref<Object>(material));
            // The combine modes are plain integers in the file, so they are held to 0 to 3 before
            // being cast to the enum. The && order makes sure the casts are reached only after
            // that check.
            const bool valid = stored->frictionCombine >= 0 && stored->frictionCombine <= 3 &&
                               stored->bounceCombine >= 0 && stored->bounceCombine <= 3 &&
                               material->SetDynamicFriction(stored->dynamicFriction) &&
                               material->SetStaticFriction(stored->staticFriction) &&
                               material->SetBounciness(stored->bounciness) &&
                               material->SetFrictionCombine(
                                   static_cast<Physics::PhysicMaterialCombine>(stored->frictionCombine)) &&
                               material->SetBounceCombine(
                                   static_cast<Physics::PhysicMaterialCombine>(stored->bounceCombine));
            if (!valid) return Fail("physic material \"" + id + "\" has values out of range");
        }
        // The first material registered under an id keeps it, also across files.
        if (!registries.physicMaterialDictionary.ContainsKey(id))
            registries.physicMaterialDictionary.Add(id, Ref<Object>(material));
        collider->SetSharedMaterial(material);
    }
    return true;
}

// Writes the stored member values into the components made earlier. This is the last pass, so that
// a value naming another object, component or material by id can find it in the dictionaries.
bool ModImport::SetVariablesOfModObject(const ModObject& record) {
    ModRegistries& registries = owner.Registries();
    std::shared_ptr<IDObjectPair> entry = registries.objectDictionary.GetPair(record.uniqueId);
    for (const ModSerializedComponent& stored : record.serializedComponents) {
        const TypeInfo* declared = GetTypeByName(stored.componentType);
        if (declared == nullptr) {
            Log::Error(Tag, "Type <color=yellow>{0}</color> cannot be found. Be sure to type name is correct",
                       stored.componentType);
            continue;
        }
        Ref<Component> component =
            entry ? RefCast<Component>(entry->children.Get(stored.id)) : Ref<Component>();
        for (const ModSerializedVariable& variable : stored.variables) {
            // A component that is not found under its id is passed over, not treated as an error;
            // the same holds for members its type does not have.
            if (!component) continue;
            const TypeInfo* type = TypeRegistry::Global().TypeOf(*component);
            if (type == nullptr) continue;
            const TypeInfo* memberOwner = nullptr;
            const MemberInfo* member = type->FindMember(variable.name, &memberOwner);
            if (member == nullptr || memberOwner == nullptr) continue;
            // A member may be declared in a base class, and its accessor expects a pointer to that
            // class. The component is therefore cast from its real type to the type that owns the
            // member.
            void* object = type->CastTo(type->FromComponent(*component), *memberOwner);
            std::string why;
            if (!owner.Settings().SetMember(*member, object, variable.value, variable.type, why))
                return Fail("member \"" + variable.name + "\" of component \"" + stored.id + "\": " + why);
        }
    }
    return true;
}

}  // namespace Orvex
