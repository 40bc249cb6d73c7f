/*
 * Turns the scene tree under modContainer into a ModMain record and stores it as one mod file.
 * ModSerializer drives the work: BuildRecords fills the record, ModJson turns it into text,
 * ModLayers packs that text and ModFiles writes it. Meshes, materials, textures and physic
 * materials are gathered in lists at the root, and the object and material records refer to them
 * by id. The lambdas of the walk share that root and one error string, which ends the walk once it
 * is set.
 */
#include "mods/ModSerialization.h"

#include "mods/CompressionExtension.h"
#include "mods/IDObjectPair.h"
#include "mods/ModFiles.h"
#include "mods/ModJson.h"
#include "mods/ModLayers.h"
#include "mods/ModNumberText.h"
#include "mods/ModTypeName.h"
#include "mods/PackedArray.h"

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace Orvex {

namespace {

constexpr std::string_view Tag = "ModSerialization";
constexpr std::string_view MainModule = "Orvex";
// Material names are cut at the first occurrence of this text. It has no closing bracket, so
// "Paint (Instance)" and "Paint (Instance 2)" both come down to "Paint".
constexpr std::string_view MATERIAL_NAME_SPLIT_SEPARATOR = "(Instance";

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// The type name of a qualified name: the part before the first ", " outside angle brackets.
std::string_view ShortName(std::string_view qualified) {
    // Counts open angle brackets, so a comma between type arguments does not end the name: "Map<A,
    // B>, Orvex" gives "Map<A, B>". The result is a view into the argument and must not outlive
    // it.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < qualified.size(); ++i) {
        if (qualified[i] == '<') ++depth;
        if (qualified[i] == '>') --depth;
        if (depth == 0 && qualified[i] == ',' && qualified[i + 1] == ' ') return qualified.substr(0, i);
    }
    return qualified;
}

// Replaces the code module part of a qualified name when it names the game's module; an empty
// replacement removes it with its separator.
std::string ReplaceMainModule(const std::string& qualified, std::string_view replacement) {
    const std::string_view shortName = ShortName(qualified);
    // With the replacement "Game", "Map<A, B>, Orvex, X" becomes "Map<A, B>, Game, X"; with an
    // empty one it becomes "Map<A, B>, X". A name without a module part fails the comparison and
    // comes back unchanged. Modules inside angle brackets are left alone.
    const std::string prefix = std::string(shortName) + ", " + std::string(MainModule);
    if (qualified.compare(0, prefix.size(), prefix) != 0) return qualified;
    const std::string rest = qualified.substr(prefix.size());
    if (replacement.empty()) return std::string(shortName) + rest;
    return std::string(shortName) + ", " + std::string(replacement) + rest;
}

// The material's shader values in three runs (textures, floats, vectors), each in the order of the
// shader's declarations followed by values the material sets that the shader does not declare.
struct MaterialRuns {
    std::vector<int> textures, floats, vectors;
};

MaterialRuns RunsOf(const Material& material) {
    MaterialRuns runs;
    std::set<int> declared;
    if (Ref<Shader> shader = material.shader()) {
        for (const ShaderProperty& property : shader->Properties()) {
            declared.insert(property.id);
            switch (property.type) {
                case ShaderPropertyType::Texture:
                    runs.textures.push_back(property.id);
                    break;
                case ShaderPropertyType::Float:
                case ShaderPropertyType::Range:
                    runs.floats.push_back(property.id);
                    break;
                case ShaderPropertyType::Color:
                case ShaderPropertyType::Vector:
                    runs.vectors.push_back(property.id);
                    break;
                // Declared integers go into no run, and since their ids are already in the
                // declared set, the pass over the material's own values leaves them out too.
                case ShaderPropertyType::Int:
                    break;
            }
        }
    }
    for (const auto& entry : material.Values().Entries()) {
        if (declared.count(entry.id)) continue;
        if (std::holds_alternative<Ref<Texture>>(entry.value)) runs.textures.push_back(entry.id);
        if (std::holds_alternative<float>(entry.value)) runs.floats.push_back(entry.id);
        if (std::holds_alternative<Vector4>(entry.value)) runs.vectors.push_back(entry.id);
    }
    return runs;
}

}  // namespace

Result<std::string> ModSerialization::ModSerializer(std::string_view modName,
                                                    std::string_view forceCustomPath) {
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path path = forceCustomPath.empty()
                                           ? ModFiles::DefaultFile(modFolderPath, modFileName)
                                           : std::filesystem::path(std::string(forceCustomPath));
    Result<ModMain> root = BuildRecords(modName);
    if (!root) return Result<std::string>::Failure(root.Error());
    ModTextResult packed = ModLayers::Pack(ModJson::Write(root.Value()),
                                           ModLayers::Options{compression, encryption, GameKeyText(game)});
    if (!packed) {
        Log::Error(Tag, "Mod export failed: {0}", packed.error);
        return Result<std::string>::Failure(packed.error);
    }
    // The file is touched only after building and packing have both succeeded, so an error in
    // either leaves an earlier export in place.
    ModTextResult written = ModFiles::WriteText(path, packed.text);
    if (!written) {
        Log::Error(Tag, "Mod export failed: {0}", written.error);
        return Result<std::string>::Failure(written.error);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Log::Info(Tag, "<color=#00FF00>Mod exported successfully: {0} ({1:0.00}s)</color>", path.string(),
              seconds);
    return Result<std::string>::Success(path.string());
}

Result<ModMain> ModSerialization::BuildRecords(std::string_view modName) {
    ModMain root;
    root.name = modName.empty() ? modFileName : std::string(modName);
    root.modType = std::string(ModTypeName(modType));
    // Has to run before the walk, which only looks ids up: an object without one is skipped
    // together with its whole subtree.
    RefreshIDDictionaries();
    // Without a container the export still succeeds, with a name and a type but empty lists.
    if (!modContainer) return Result<ModMain>::Success(std::move(root));

    // The lambdas below return records or nothing, so a failure is noted here. A non-empty text
    // stops the walk and makes the whole build fail.
    std::string error;
    PackedArray& packer = settings->Packer();

    // Builds the record of one material and, as a side effect, adds the images it uses to
    // root.textures. After an encoding failure it returns a half-filled record, which goes no
    // further because the caller checks error and the root is dropped.
    auto materialRecord = [&](const Ref<Material>& material, const std::string& id) {
        ModMaterial record;
        record.id = id;
        const std::string& name = material->name();
        // For "Paint (Instance)" the separator is found at index 6, which leaves "Paint " and,
        // once trimmed, "Paint". When it is missing, find gives npos and substr keeps the full
        // name.
        record.materialName =
            Trim(std::string_view(name).substr(0, name.find(MATERIAL_NAME_SPLIT_SEPARATOR)));
        record.instance = !IsTemplateMaterial(material);
        // A template material is written with its id and name but no shader values; those follow
        // for instances only.
        if (!record.instance) return record;
        const MaterialRuns runs = RunsOf(*material);
        for (int property : runs.textures) {
            Ref<Texture> texture = material->GetTexture(property);
            if (!texture) continue;
            const std::string& propertyName = Shader::PropertyName(property);
            if (Ref<Cubemap> cubemap = RefCast<Cubemap>(texture)) {
                record.properties.push_back({"Cubemap", propertyName, cubemap->name()});
                continue;
            }
            Ref<Texture2D> image = RefCast<Texture2D>(texture);
            if (!image) continue;
            const std::string textureId = registries->textureDictionary.IdOf(Ref<Object>(image)).value_or("");
            // The search covers the textures gathered so far for the whole file, so materials that
            // share an image refer to one entry and it is encoded once.
            const bool known = std::any_of(root.textures.begin(), root.textures.end(),
                                           [&](const ModTexture& t) { return t.id == textureId; });
            if (!known) {
                const bool alpha = image->hasAlpha();
                // JPEG has no alpha channel, so images with alpha are stored as PNG. The format
                // text set below has to follow the same choice.
                const std::vector<std::uint8_t> bytes = alpha ? image->EncodeToPNG() : image->EncodeToJPG(75);
                if (bytes.empty()) {
                    error = "texture \"" + image->name() + "\" cannot be encoded";
                    return record;
                }
                ModTexture texture2d;
                texture2d.id = textureId;
                texture2d.name = image->name().empty() ? record.materialName : image->name();
                texture2d.data = Base64::Encode(bytes);
                texture2d.format = alpha ? "png" : "jpg";
                root.textures.push_back(std::move(texture2d));
            }
            record.properties.push_back({"Texture2D", propertyName, textureId});
        }
        for (int property : runs.floats) {
            record.properties.push_back({"Single", Shader::PropertyName(property),
                                         ModNumberText::FormatSingle(material->GetFloat(property))});
        }
        for (int property : runs.vectors) {
            const Vector4 v = material->GetVector(property);
            // Colours come through here as well as vectors. The order x, y, z, w is part of the
            // file's format.
            const float values[4] = {v.x, v.y, v.z, v.w};
            record.properties.push_back(
                {"Vector4", Shader::PropertyName(property), PackedArray::PackFloats(values)});
        }
        return record;
    };

    // Writes out those members of one component that its configuration lists in variableNames; the
    // others are left out.
    auto componentRecord = [&](Component& component, const TypeInfo& type, const SerializationData& data,
                               const std::string& id) {
        ModSerializedComponent record;
        record.componentType = type.FullName();
        record.id = id;
        void* object = type.FromComponent(component);
        for (const MemberInfo* member : type.Members()) {
            if (std::find(data.variableNames.begin(), data.variableNames.end(), member->Name()) ==
                data.variableNames.end())
                continue;
            const TypeInfo* owner = nullptr;
            // Looking the name up again yields the member it stands for on this type, and the type
            // that owns it. A member hidden by a namesake is skipped, as the name alone could not
            // tell the two apart in the file.
            if (type.FindMember(member->Name(), &owner) != member || owner == nullptr) continue;
            std::string typeText = ModTypeName::Qualified(member->Codec());
            const std::string_view shortName = ShortName(typeText);
            const SerializationData* other = nullptr;
            // The first configuration whose class name occurs anywhere in the short name wins, so
            // the order of serializationData matters. Being a substring test, "Wheel" matches
            // "List<Wheel>" as well as "Wheel". An empty class name would match everything and is
            // ruled out first.
            for (const auto& candidate : serializationData) {
                if (!candidate.className.empty() &&
                    shortName.find(candidate.className) != std::string_view::npos) {
                    other = &candidate;
                    break;
                }
            }
            const bool hasOverride = other != nullptr && !other->assemblyOverride.empty();
            // The override of the matched configuration comes first. Failing that, a type that
            // mentions the component's own class uses the component's override, and an empty one
            // removes the module name. Types that meet neither test keep their text. For "Wheel,
            // Orvex", the override "Game" gives "Wheel, Game".
            if (hasOverride || shortName.find(data.className) != std::string_view::npos) {
                typeText = ReplaceMainModule(typeText,
                                             hasOverride ? other->assemblyOverride : data.assemblyOverride);
            }
            ModSerializedVariable variable;
            variable.type = typeText;
            variable.name = member->Name();
            // The object pointer is for the component's own type, but the member may belong to a
            // base class at another address, so it is converted to the owner first.
            variable.value = settings->OrvexSerializeObject(*member, type.CastTo(object, *owner));
            record.variables.push_back(std::move(variable));
        }
        return record;
    };

    // Appends records for the children of target, descending into each child before adding it. The
    // type is written as std::function because a lambda declared with auto cannot call itself by
    // name.
    std::function<void(std::vector<ModObject>&, const GameObject&)> build = [&](std::vector<ModObject>& list,
                                                                                const GameObject& target) {
        Transform* transform = target.TransformPtr();
        if (transform == nullptr) return;
        for (int i = 0; i < transform->childCount() && error.empty(); ++i) {
            Ref<Transform> childTransform = transform->GetChild(i);
            Ref<GameObject> child = childTransform ? childTransform->gameObject() : Ref<GameObject>();
            if (!child) continue;
            std::shared_ptr<IDObjectPair> entry = registries->objectDictionary.GetPair(Ref<Object>(child));
            if (!entry || !entry->uniqueId) continue;
            ModObject record;
            record.uniqueId = *entry->uniqueId;
            record.name = child->name();
            auto module = modObjectModuleData.find(record.uniqueId);
            record.module = module != modObjectModuleData.end() ? module->second.module : "None";
            record.tag = child->tag();
            record.layer = child->layer();
            record.activeSelf = child->activeSelf();

            Ref<MeshFilter> filter = child->GetComponent<MeshFilter>();
            if (filter && filter->sharedMesh) {
                Mesh& mesh = *filter->sharedMesh;
                const int meshId = mesh.GetInstanceID();
                if (std::none_of(root.meshes.begin(), root.meshes.end(),
                                 [&](const ModMesh& m) { return m.id == meshId; })) {
                    ModMesh meshRecord;
                    meshRecord.id = meshId;
                    const std::vector<int> triangles = mesh.triangles();
                    // The number passed is the count of scalars per element: 3 for a position, 1
                    // for an index, 2 for a texture coordinate. A quad with four corners and two
                    // triangles thus has 12, 6 and 8 scalars.
                    meshRecord.vertices = packer.ConvertValueToBase64<Vector3>(
                        mesh.vertices(), ArrayType::Vector3, 3, &PackedArray::ConvertFromVector3);
                    meshRecord.triangles = packer.ConvertValueToBase64<int>(triangles, ArrayType::Int32, 1,
                                                                            &PackedArray::ConvertFromInt);
                    meshRecord.uv = packer.ConvertValueToBase64<Vector2>(mesh.uv(), ArrayType::Vector2, 2,
                                                                         &PackedArray::ConvertFromVector2);
                    root.meshes.push_back(std::move(meshRecord));
                }
                record.mesh = meshId;
                // Materials are looked at only inside the mesh branch; a renderer on an object
                // without a mesh adds none.
                if (Ref<Renderer> renderer = child->GetComponent<Renderer>()) {
                    for (const Ref<Material>& material : renderer->sharedMaterials()) {
                        if (!material) continue;
                        const std::string id =
                            registries->materialDictionary.IdOf(Ref<Object>(material)).value_or("");
                        if (std::none_of(root.materials.begin(), root.materials.end(),
                                         [&](const ModMaterial& m) { return m.id == id; })) {
                            root.materials.push_back(materialRecord(material, id));
                            if (!error.empty()) return;
                        }
                        record.materials.push_back(id);
                    }
                }
            }

            for (const auto& collider : child->GetComponents<Physics::Collider>()) {
                Ref<Physics::PhysicMaterial> material = collider->sharedMaterial();
                if (!material) continue;
                const std::string id =
                    registries->physicMaterialDictionary.IdOf(Ref<Object>(material)).value_or("");
                // Noted before the check for a known material, so two colliders sharing one
                // material give two ids on the object but one record in the root.
                record.physicMaterials.push_back(id);
                if (std::any_of(root.physicMaterials.begin(), root.physicMaterials.end(),
                                [&](const ModPhysicMaterial& m) { return m.id == id; }))
                    continue;
                ModPhysicMaterial physic;
                physic.id = id;
                physic.name = material->name();
                // "Ice (Instance)" gives false here and "Ice" gives true. Unlike the render
                // materials above, the name itself is stored uncut.
                physic.main = material->name().find(" (Instance)") == std::string::npos;
                physic.dynamicFriction = material->dynamicFriction();
                physic.staticFriction = material->staticFriction();
                physic.bounciness = material->bounciness();
                // Stored as plain numbers, so renumbering either enum would change what existing
                // files mean.
                physic.frictionCombine = static_cast<int>(material->frictionCombine());
                physic.bounceCombine = static_cast<int>(material->bounceCombine());
                root.physicMaterials.push_back(std::move(physic));
            }

            for (std::size_t c = 0; c < child->ComponentCount(); ++c) {
                Ref<Component> component = child->GetComponentAt(c);
                if (!component) continue;
                const TypeInfo* type = TypeRegistry::Global().TypeOf(*component);
                // serializationData decides what is exported: a component whose type is not
                // registered or has no configuration is passed over without an error.
                const SerializationData* data = type != nullptr ? ConfigurationOf(type->FullName()) : nullptr;
                if (data == nullptr) continue;
                // Component ids live in the child entries of their object's pair, not in a
                // dictionary shared by the scene.
                const std::string id = entry->children.IdOf(Ref<Object>(component)).value_or("");
                record.serializedComponents.push_back(componentRecord(*component, *type, *data, id));
            }

            // The children have to be filled in before the record is moved into the list, since
            // the move takes its contents away.
            build(record.children, *child);
            list.push_back(std::move(record));
        }
    };
    // The container itself gets no record; its direct children become the top-level objects.
    build(root.objects, *modContainer);
    if (!error.empty()) {
        Log::Error(Tag, "Mod export failed: {0}", error);
        return Result<ModMain>::Failure(error);
    }
    return Result<ModMain>::Success(std::move(root));
}

}  // namespace Orvex
