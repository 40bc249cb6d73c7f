/*
 * Keeps the id registries in step with the objects under modContainer. RefreshIDDictionaries walks
 * that subtree and gives ids to scene objects, their configured components, materials, textures
 * and physic materials, then drops entries whose object is gone. Objects that already have an
 * entry keep it, so a refresh can be repeated without changing existing ids. New entries are made
 * by GenerateUniqueIDAndAdd, which picks the dictionary they go into. The rest looks up
 * configuration, counts objects and registers members for reflection.
 */
#include "mods/ModSerialization.h"

#include "mods/IDObjectPair.h"

#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "ModSerialization";

std::string NewId() {
    return Guid::NewGuid().ToString("D");
}

// Depth-first over the descendants of `target`, an object before its children, children in order.
template <class F>
void VisitDescendants(const GameObject& target, F&& visit) {
    // The target itself is never visited, so callers that pass a container give it no id and do
    // not count it.
    Transform* transform = target.TransformPtr();
    if (transform == nullptr) return;
    for (int i = 0; i < transform->childCount(); ++i) {
        Ref<Transform> child = transform->GetChild(i);
        if (!child) continue;
        Ref<GameObject> object = child->gameObject();
        if (!object) continue;
        // The visit comes before the recursion, so for a root with children A and B, where A has
        // child C, the order is A, C, B.
        visit(object);
        VisitDescendants(*object, visit);
    }
}

}  // namespace

// The settings are built on *registries, and members are initialized in declaration order, so
// registries must be declared before settings in the class.
ModSerialization::ModSerialization()
    : registries(std::make_unique<ModRegistries>()),
      settings(std::make_unique<SerializerSettings>(*registries)) {
    SetFrameSteps(FrameSteps::None);
}

// Defaulted here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
ModSerialization::~ModSerialization() = default;

Ref<ModSerialization> ModSerialization::Instance() {
    static Ref<ModSerialization> cached;
    // Only a found instance is kept: while the reference tests as null, each call searches again.
    if (!cached) cached = FindObjectOfType<ModSerialization>(true);
    return cached;
}

ModRegistries& ModSerialization::Registries() {
    // The converters resolve names through the registries' lists; keep them in step with settings.
    registries->renderTextures = renderTextures;
    // The range assign converts each element to the Ref<Object> that the registry list holds.
    registries->cubemaps.assign(cubemaps.begin(), cubemaps.end());
    return *registries;
}

// The first entry with this class name wins. The pointer leads into serializationData, so do not
// keep it across changes to that list.
const SerializationData* ModSerialization::ConfigurationOf(std::string_view className) const {
    for (const auto& data : serializationData) {
        if (data.className == className) return &data;
    }
    return nullptr;
}

// Compares object identity and not names, so a copy of a template material does not count as a
// template.
bool ModSerialization::IsTemplateMaterial(const Ref<Material>& material) const {
    if (!material) return false;
    for (const auto& data : materialData) {
        if (data.material && data.material.Get() == material.Get()) return true;
    }
    return false;
}

// The order matters: InitializeTextureIDs walks materialDictionary, so the materials must be
// registered before it runs. The clean-up comes last and touches only objectDictionary and the
// component entries inside it.
void ModSerialization::RefreshIDDictionaries() {
    Registries();
    InitializeObjectIDsRecursively(modContainer);
    InitializeMaterialIDs(modContainer);
    InitializeTextureIDs();
    InitializePhysicMaterialIDs(modContainer);
    ClearNullElementInObjectDictionary();
}

void ModSerialization::InitializeObjectIDsRecursively(const Ref<GameObject>& target) {
    if (!target) return;
    ObjectDictionary& objects = registries->objectDictionary;
    VisitDescendants(*target, [&](const Ref<GameObject>& child) {
        std::shared_ptr<IDObjectPair> entry = objects.GetPair(Ref<Object>(child));
        if (entry) {
            // An entry can exist without an id. It gets one here, before the id is used as the key
            // for the module data below.
            if (!entry->uniqueId || entry->uniqueId->empty()) entry->uniqueId = NewId();
            // A module name already stored under this id is kept; "None" fills the gap only when
            // there is none.
            if (!modObjectModuleData.count(*entry->uniqueId))
                modObjectModuleData[*entry->uniqueId].module = "None";
        } else {
            entry = GenerateUniqueIDAndAdd(Ref<Object>(child));
            modObjectModuleData[*entry->uniqueId].module = "None";
        }
        // Runs for old and new entries alike, so a component added since the last refresh also
        // gets its id.
        InitializeComponentIDs(*child, entry);
    });
}

void ModSerialization::InitializeComponentIDs(const GameObject& target,
                                              const std::shared_ptr<IDObjectPair>& entry) {
    for (std::size_t i = 0; i < target.ComponentCount(); ++i) {
        Ref<Component> component = target.GetComponentAt(i);
        if (!component) continue;
        const TypeInfo* type = TypeRegistry::Global().TypeOf(*component);
        // A component gets an id only if its full type name has an entry in serializationData; the
        // others are passed over.
        if (type == nullptr || ConfigurationOf(type->FullName()) == nullptr) continue;
        // Component entries live in the children of their object's entry, not at the top level of
        // objectDictionary.
        std::shared_ptr<IDObjectPair> own = entry->children.GetPair(Ref<Object>(component));
        if (!own) {
            GenerateUniqueIDAndAdd(Ref<Object>(component), entry);
        } else if (!own->uniqueId || own->uniqueId->empty()) {
            own->uniqueId = NewId();
        }
    }
}

void ModSerialization::InitializeMaterialIDs(const Ref<GameObject>& target) {
    if (!target) return;
    ObjectDictionary& materials = registries->materialDictionary;
    VisitDescendants(*target, [&](const Ref<GameObject>& child) {
        Ref<Renderer> renderer = child->GetComponent<Renderer>();
        if (!renderer) return;
        for (const Ref<Material>& material : renderer->sharedMaterials()) {
            // A material used by several renderers or slots is registered once: two renderers
            // sharing one material lead to a single entry. Empty slots are skipped.
            if (!material || materials.ContainsValue(Ref<Object>(material))) continue;
            GenerateUniqueIDAndAdd(Ref<Object>(material), {}, &materials);
        }
    });
}

void ModSerialization::InitializeTextureIDs() {
    ObjectDictionary& textures = registries->textureDictionary;
    for (const auto& entry : registries->materialDictionary.Pairs()) {
        // The cast gives null for an entry whose material has been destroyed, and such an entry is
        // skipped.
        Ref<Material> material = RefCast<Material>(entry->engineObject);
        if (!material) continue;
        // Textures first met on a template material are marked hidden. A texture already
        // registered is skipped below, so the first material in the dictionary's order that uses
        // it decides the flag.
        const bool hidden = IsTemplateMaterial(material);
        for (const std::string& name : material->GetTexturePropertyNames()) {
            Ref<Texture> texture = material->GetTexture(name);
            // Only Texture2D objects get an id here; other kinds, such as cubemaps and render
            // textures, fail the cast.
            if (!RefCast<Texture2D>(texture) || textures.ContainsValue(Ref<Object>(texture))) continue;
            GenerateUniqueIDAndAdd(Ref<Object>(texture), {}, &textures)->hide = hidden;
        }
    }
}

void ModSerialization::InitializePhysicMaterialIDs(const Ref<GameObject>& target) {
    if (!target) return;
    ObjectDictionary& physicMaterials = registries->physicMaterialDictionary;
    VisitDescendants(*target, [&](const Ref<GameObject>& child) {
        // Looks at every collider of the object, so one object can add several physic materials,
        // each registered once.
        for (const auto& collider : child->GetComponents<Physics::Collider>()) {
            Ref<Physics::PhysicMaterial> material = collider->sharedMaterial();
            if (!material || physicMaterials.ContainsValue(Ref<Object>(material))) continue;
            GenerateUniqueIDAndAdd(Ref<Object>(material), {}, &physicMaterials);
        }
    });
}

void ModSerialization::ClearNullElementInObjectDictionary() {
    ObjectDictionary& objects = registries->objectDictionary;
    // Dead entries are collected first and removed after the loop, because removing from a
    // dictionary while walking its pairs would disturb the iteration.
    std::vector<std::shared_ptr<IDObjectPair>> dead;
    for (const auto& entry : objects.Pairs()) {
        if (!entry->engineObject) {
            dead.push_back(entry);
            // The component entries of a dead object need no pass of their own, as they leave
            // together with its entry.
            continue;
        }
        std::vector<std::shared_ptr<IDObjectPair>> deadChildren;
        for (const auto& child : entry->children.Pairs()) {
            if (!child->engineObject) deadChildren.push_back(child);
        }
        // Each call takes out one null entry, so the loop makes as many calls as dead children
        // were found: three dead components need three calls.
        for (std::size_t i = 0; i < deadChildren.size(); ++i) entry->children.Remove(Ref<Object>());
    }
    // A destroyed object counts as null, so removing null takes the dead entries in order.
    for (std::size_t i = 0; i < dead.size(); ++i) objects.Remove(Ref<Object>());
}

// Creates an entry with a new id and files it in one place: the override dictionary if given, else
// the parent's children, else objectDictionary. It does not check whether value is registered
// already, so callers look it up first. The returned entry is the stored one, which lets callers
// set fields such as hide on it.
std::shared_ptr<IDObjectPair> ModSerialization::GenerateUniqueIDAndAdd(
    Ref<Object> value, const std::shared_ptr<IDObjectPair>& parent, ObjectDictionary* dictionaryOverride) {
    std::string id = NewId();
    while (registries->objectDictionary.ContainsKey(id)) id = NewId();
    auto entry = std::make_shared<IDObjectPair>(id, value);
    if (dictionaryOverride != nullptr) {
        dictionaryOverride->Add(entry);
    } else if (parent) {
        parent->children.Add(entry);
    } else {
        registries->objectDictionary.Add(entry);
    }
    return entry;
}

// Searches objectDictionary only, so ids of materials, textures and physic materials are not found
// here. The second argument is ignored.
std::optional<std::string> ModSerialization::GetUniqueID(Ref<Object> obj, Ref<Object>) const {
    return registries->objectDictionary.IdOf(obj);
}

// Only writes to the log and registers nothing; a material without an id is logged with an empty
// one.
void ModSerialization::CheckMaterialIDs(const Ref<GameObject>& target) {
    if (!target) return;
    VisitDescendants(*target, [&](const Ref<GameObject>& child) {
        Ref<Renderer> renderer = child->GetComponent<Renderer>();
        if (!renderer) return;
        for (const Ref<Material>& material : renderer->sharedMaterials()) {
            if (!material) continue;
            Log::Info(Tag, "Name: {0}", material->name());
            Log::Info(Tag, "ID: {0}",
                      registries->materialDictionary.IdOf(Ref<Object>(material)).value_or(""));
        }
    });
}

// Counts all descendants but not the object itself.
int ModSerialization::CountChildren(const GameObject& object) {
    int count = 0;
    VisitDescendants(object, [&](const Ref<GameObject>&) { ++count; });
    return count;
}

int ModSerialization::CountChildren(const std::vector<ModObject>& records) {
    int count = 0;
    // Each record counts as one plus its subtree: two records, the first with one child, give (1 +
    // 1) + (1 + 0) = 3. This matches the GameObject overload called on a container whose children
    // are those records.
    for (const ModObject& record : records) count += 1 + CountChildren(record.children);
    return count;
}

void ModSerialization::ExportAssets(const Ref<GameObject>&, std::string_view) {}

// Registers the settings fields and the callable methods under their text names. The serializer
// and deserializer calls are wrapped in lambdas that discard their results, so a caller going
// through reflection does not see them.
void ModSerialization::Reflect(TypeBuilder<ModSerialization>& type) {
    type.Base<Behaviour>()
        .Field("modFolderPath", &ModSerialization::modFolderPath)
        .Field("modFileName", &ModSerialization::modFileName)
        .Field("modContainer", &ModSerialization::modContainer)
        .Field("game", &ModSerialization::game)
        .Field("modType", &ModSerialization::modType)
        .Field("encryption", &ModSerialization::encryption)
        .Field("compression", &ModSerialization::compression)
        .Field("serializationData", &ModSerialization::serializationData)
        .Field("materialData", &ModSerialization::materialData)
        .Field("physicMaterialData", &ModSerialization::physicMaterialData)
        .Field("renderTextures", &ModSerialization::renderTextures)
        .Field("cubemaps", &ModSerialization::cubemaps)
        .Field("maxObjectsPerFile", &ModSerialization::maxObjectsPerFile)
        .Field("maxComponentsPerFile", &ModSerialization::maxComponentsPerFile)
        .Field("maxVerticesPerFile", &ModSerialization::maxVerticesPerFile)
        .Method("ModSerializer", [](ModSerialization& self) { (void)self.ModSerializer(); })
        .Method("ModsDeserializer", [](ModSerialization& self) { (void)self.ModsDeserializer(); })
        .Method("ModDeserializer", [](ModSerialization& self) { (void)self.ModDeserializer(); })
        .Method("UnloadMods", &ModSerialization::UnloadMods)
        .Method("RefreshIDDictionaries", &ModSerialization::RefreshIDDictionaries);
}

}  // namespace Orvex
