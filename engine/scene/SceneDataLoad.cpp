/*
 * Builds game objects from JSON scene and template documents. TreeLoader works in passes: Build
 * creates objects and components and queues each component's field record, then ApplyFields fills
 * the queued fields once all paths and ids are known. LoadScene and LoadTree keep a
 * ConstructionScope open around both passes and share one read context, whose errors Report copies
 * into the result and logs. The functions at the end hold the asset and model hooks, which must be
 * installed before a load that needs them.
 */
#include "engine/scene/SceneData.h"

#include "engine/core/Log.h"
#include "engine/scene/ConstructionScope.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/SceneDataReferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <fstream>
#include <iterator>

namespace {

// Builds one document: objects and components first, then fields, then after-load hooks.
class TreeLoader {
public:
    TreeLoader(std::string_view source, const SceneDataOptions& options)
        : source(source), context(options.origin), resolver(options.liveReferences) {
        // The context now points at a member of this loader, so a loader must stay where it was
        // built and not be copied or moved.
        context.references = &resolver;
    }

    // Pass one for one object record and its children; null when the record is not an object.
    GameObject* Build(const Json& record, Ref<Transform> parent, const std::string& parentPath) {
        // Build calls itself for each nested child, so the depth is checked before any work to
        // bound the stack a deep document can use.
        if (context.TooDeep()) return nullptr;
        if (!record.is_object()) {
            context.Fail("expected an object, found " + DescribeJson(record));
            return nullptr;
        }
        const Json* model = nullptr;
        if (const auto id = record.find("$model"); id != record.end()) {
            // Fetched before the object is created, so a model that cannot be read leaves no empty
            // object behind.
            model = ModelTree(*id);
            if (!model) return nullptr;
        }
        // The record's own name wins, then the model's, then "GameObject".
        const std::string name =
            TextOr(record, "name", model ? ModelName(*model) : std::string("GameObject"));
        Ref<GameObject> created = GameObject::Create(name, parent);
        GameObject* object = created.Get();
        if (!object) {
            context.Fail("the object could not be created");
            return nullptr;
        }
        // An empty parent path marks a root: "Truck" stays "Truck", and its child "Cab" becomes
        // "Truck/Cab".
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        resolver.AddPath(path, *object);
        built.emplace_back(object);
        ApplyHeader(record, *object);
        // The model's own components come first and the record's second. Fields are applied in
        // queue order, so where both describe the Transform, the record's values are written last
        // and win.
        if (model) {
            const auto scope = context.Enter("$model");
            BuildComponents(*model, *object);
        }
        BuildComponents(record, *object);
        if (model) BuildModelNodes(*model, *object, path);
        if (const auto children = record.find("children"); children != record.end()) {
            const auto scope = context.Enter("children");
            if (!children->is_array()) {
                context.Fail("expected a list of objects, found " + DescribeJson(*children));
            } else {
                for (std::size_t i = 0; i < children->size(); ++i) {
                    const auto childScope = context.Enter(i);
                    // The result is not needed: a refused child has been left out, and its
                    // siblings are still built.
                    Build((*children)[i], object->transform(), path);
                }
            }
        }
        return object;
    }

    // Pass two and three: every component's fields, then its after-load hook.
    void ApplyFields() {
        // Must run after the last Build call, or a reference to an object further on in the
        // document would find nothing. The queue keeps document order.
        for (const auto& pending : components) {
            Component* component = pending.component.Get();
            // The component may have been destroyed since it was queued, so its reference is
            // checked again in each loop.
            if (!component) continue;
            void* typed = pending.type->FromComponent(*component);
            if (!typed) continue;
            // The queue is worked through outside the scopes of Build, so the place is restored
            // from the saved path: "/objects/0/components/2" gives errors under
            // "/objects/0/components/2/fields".
            const auto scope = context.At(pending.place + "/fields");
            pending.type->ReadMembers(typed, *pending.fields, context);
        }
        // A loop of its own, so a hook can rely on the fields of other components in the document
        // being set, not just its own.
        for (const auto& pending : components) {
            Component* component = pending.component.Get();
            if (void* typed = component ? pending.type->FromComponent(*component) : nullptr) {
                pending.type->AfterLoad(typed);
            }
        }
        const auto& finish = SceneData::Models().finish;
        // One model anywhere in the document is enough for the hook to visit all surviving objects
        // of the load, including those that did not come from a model.
        if (resolver.UsedModels() && finish) {
            for (const auto& object : built)
                if (GameObject* live = object.Get()) finish(*live);
        }
    }

    JsonReadContext& Context() { return context; }

    // Call it once, after the last step that can fail: errors added later would miss the result,
    // and a second call would log everything again.
    void Report(SceneDataResult& result) {
        result.errors = context.Errors();
        for (const auto& error : result.errors) {
            Log::Error("SceneData", source + ":" + error.path + ": " + error.message);
        }
    }

private:
    // A component waiting for its fields. `fields` points into the caller's document or a model's
    // tree, so both must stay alive and unchanged until ApplyFields is done.
    struct PendingComponent {
        const TypeInfo* type;
        Ref<Component> component;
        const Json* fields;
        std::string place;  // the component record's path in the document
    };

    // The node tree of a {"$model": id} record, or null after reporting why.
    const Json* ModelTree(const Json& id) {
        const auto scope = context.Enter("$model");
        if (!id.is_string()) {
            context.Fail("a model id is a text");
            return nullptr;
        }
        const auto& hook = SceneData::Models().tree;
        // Stands as the reason when no hook is installed, or when the hook returns null without
        // giving a reason.
        std::string why = "model files are not readable here";
        const Json* tree = hook ? hook(id.get<std::string>(), why) : nullptr;
        if (!tree || !tree->is_object()) {
            context.Fail(why);
            return nullptr;
        }
        // ApplyFields asks the resolver for this mark to decide whether the finish hook runs.
        resolver.NoteModelUsed();
        return tree;
    }

    static std::string ModelName(const Json& tree) {
        const auto name = tree.find("name");
        return name != tree.end() && name->is_string() ? name->get<std::string>() : std::string("GameObject");
    }

    // The model's root nodes, as children of the object that takes the model in.
    void BuildModelNodes(const Json& tree, GameObject& object, const std::string& path) {
        const auto children = tree.find("children");
        if (children == tree.end() || !children->is_array()) return;
        // Puts errors inside a model under the record that uses it, for example
        // "/objects/0/$model/children/1".
        const auto scope = context.Enter("$model");
        const auto listScope = context.Enter("children");
        for (std::size_t i = 0; i < children->size(); ++i) {
            const auto childScope = context.Enter(i);
            Build((*children)[i], object.transform(), path);
        }
    }

    // A missing key gives the fallback quietly. A value of the wrong type is reported and gives
    // the fallback as well, so the object is still built.
    std::string TextOr(const Json& record, const char* key, std::string fallback) {
        const auto found = record.find(key);
        if (found == record.end()) return fallback;
        if (found->is_string()) return found->get<std::string>();
        const auto scope = context.Enter(key);
        context.Fail("expected a text, found " + DescribeJson(*found));
        return fallback;
    }

    // Reads the record only, so of a model's top object just the name and components are used, not
    // its tag or layer. Each key stands alone: a bad one is reported, that setting keeps its
    // default, and the rest still apply.
    void ApplyHeader(const Json& record, GameObject& object) {
        if (const auto tag = record.find("tag"); tag != record.end()) {
            const auto scope = context.Enter("tag");
            if (!tag->is_string() || Tags::IndexOf(tag->get<std::string>()) < 0) {
                context.Fail("unknown tag " + DescribeJson(*tag));
            } else {
                object.SetTag(tag->get<std::string>());
            }
        }
        if (const auto layer = record.find("layer"); layer != record.end()) {
            const auto scope = context.Enter("layer");
            // Stays -1 for a number outside 0 to 31 and for a value of the wrong type, so these
            // share one error with an unknown layer name. A 3.0 counts as 3, a 32 is refused.
            int number = -1;
            if (layer->is_string()) {
                number = LayerMask::NameToLayer(layer->get<std::string>());
            } else if (const auto value = ReflectionText::JsonInt64(*layer);
                       value && *value >= 0 && *value < 32) {
                number = int(*value);
            }
            if (number < 0) {
                context.Fail("unknown layer " + DescribeJson(*layer));
            } else {
                object.SetLayer(number);
            }
        }
        if (const auto active = record.find("active"); active != record.end()) {
            const auto scope = context.Enter("active");
            if (!active->is_boolean()) {
                context.Fail("expected a bool, found " + DescribeJson(*active));
            } else if (!active->get<bool>()) {
                // Only false needs a call, as a new object starts active.
                object.SetActive(false);
            }
        }
        if (const auto id = record.find("id"); id != record.end()) {
            const auto scope = context.Enter("id");
            if (!id->is_string()) {
                context.Fail("expected a text, found " + DescribeJson(*id));
            } else if (!resolver.AddId(id->get<std::string>(), object)) {
                // The object itself stays; only its claim to the id is refused.
                context.Fail("the id \"" + id->get<std::string>() + "\" is used twice");
            }
        }
    }

    void BuildComponents(const Json& record, GameObject& object) {
        const auto list = record.find("components");
        if (list == record.end()) return;
        const auto scope = context.Enter("components");
        if (!list->is_array()) {
            context.Fail("expected a list of components, found " + DescribeJson(*list));
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto itemScope = context.Enter(i);
            BuildComponent((*list)[i], object);
        }
    }

    void BuildComponent(const Json& record, GameObject& object) {
        if (!record.is_object()) {
            context.Fail("expected a component, found " + DescribeJson(record));
            return;
        }
        const auto typeName = record.find("type");
        if (typeName == record.end() || !typeName->is_string()) {
            const auto scope = context.Enter("type");
            context.Fail("a component needs a type name");
            return;
        }
        // The inner block closes the "type" scope early, so later errors and the path saved for
        // the queue name the component record and not its type.
        const TypeInfo* type = nullptr;
        {
            const auto scope = context.Enter("type");
            type = TypeRegistry::Global().FindCreatable(typeName->get<std::string>(), context);
            if (type && !type->IsComponent()) {
                context.Fail(type->FullName() + " is not a component");
                type = nullptr;
            }
        }
        // FindCreatable was handed the context, and the check for a component has reported its own
        // error, so nothing more is said here.
        if (!type) return;
        // Extra keys are reported but do not stop the component. For outside input that one error
        // is still enough to discard the whole tree.
        for (const auto& key : record.items()) {
            if (key.key() != "type" && key.key() != "fields") {
                const auto scope = context.Enter(key.key());
                context.Fail("a component record has only \"type\" and \"fields\"");
            }
        }
        Component* component = AddOrReuse(*type, object);
        if (!component) {
            context.Fail(type->FullName() + " could not be added");
            return;
        }
        const auto fields = record.find("fields");
        // Without fields the component keeps its defaults and is not queued, so it gets no
        // after-load hook from ApplyFields either.
        if (fields == record.end()) return;
        if (!fields->is_object()) {
            const auto scope = context.Enter("fields");
            context.Fail("expected an object of fields, found " + DescribeJson(*fields));
            return;
        }
        components.push_back(PendingComponent{type, Ref<Component>(component), &*fields, context.Path()});
    }

    // Every object has its Transform already: a "Transform" record describes it, and a Transform
    // subclass (RectTransform) replaces it in place.
    Component* AddOrReuse(const TypeInfo& type, GameObject& object) {
        const TypeInfo* transformType = TypeRegistry::Global().Find(typeid(Transform));
        if (transformType && type.IsA(*transformType)) {
            Transform* current = object.TransformPtr();
            // The exact type has to match. A "RectTransform" record on an object with a plain
            // Transform goes on to the replacement below.
            if (current && TypeRegistry::Global().TypeOf(*current) == &type) return current;
            type.AddComponent(object);
            // Read again from the object, because after a replacement `current` no longer stands
            // for its transform.
            return object.TransformPtr();
        }
        return type.AddComponent(object);
    }

    std::string source;
    JsonReadContext context;
    SceneDataResolver resolver;
    std::vector<PendingComponent> components;
    std::vector<Ref<GameObject>> built;
};

// Outside input is all or nothing: its tree was built as a root of its own, and joins `parent`
// only when no part of it was refused; otherwise it is destroyed before any step of it ran.
void KeepWholeOrNothing(JsonReadContext& context, SceneDataResult& result, Ref<Transform> parent,
                        bool hadParent) {
    // Setters and hooks ran during the load and may have destroyed the parent. `hadParent` tells
    // that case from a load that never had one, and the error added here makes the next check drop
    // the tree.
    if (context.Errors().empty() && hadParent && !parent)
        context.Fail("the parent was destroyed during the load");
    if (!context.Errors().empty()) {
        // Immediate, because the tree has to be gone before the caller's construction scope ends
        // and the lifecycle starts.
        for (const auto& root : result.roots) Object::DestroyImmediate(root);
        result.roots.clear();
        return;
    }
    if (!hadParent) return;
    for (const auto& root : result.roots) root->transform()->SetParent(parent, false);
}

// Sees only the roots that were kept: after a refused outside load the list is empty and the
// callback does not run.
void RunBeforeLifecycle(const SceneDataOptions& options, const SceneDataResult& result) {
    if (!options.beforeLifecycle) return;
    for (const auto& root : result.roots) {
        if (GameObject* object = root.Get()) options.beforeLifecycle(*object);
    }
}

}  // namespace

// Gives lines such as "Start.json:/objects/0/tag: unknown tag ...", without a newline after the
// last. An empty source drops the first part, and no errors give an empty text.
std::string SceneDataResult::ErrorText(std::string_view source) const {
    std::string text;
    for (const auto& error : errors) {
        if (!text.empty()) text += '\n';
        if (!source.empty()) text += std::string(source) + ":";
        text += error.path + ": " + error.message;
    }
    return text;
}

// Uses default options, so the document counts as the game's own: roots that could be built are
// kept even when others were refused.
SceneDataResult SceneData::LoadScene(const Json& document, std::string_view source) {
    SceneDataResult result;
    TreeLoader loader(source, SceneDataOptions{});
    JsonReadContext& context = loader.Context();
    {
        // No scene named: roots go to the scene an enclosing scope (the SceneManager's) builds,
        // else to the active scene.
        ConstructionScope construction;
        if (!document.is_object()) {
            context.Fail("a scene is an object with \"objects\"");
        } else if (const auto objects = document.find("objects");
                   objects == document.end() || !objects->is_array()) {
            const auto scope = context.Enter("objects");
            context.Fail("a scene needs a list of root objects");
        } else {
            const auto scope = context.Enter("objects");
            for (std::size_t i = 0; i < objects->size(); ++i) {
                const auto itemScope = context.Enter(i);
                if (GameObject* root = loader.Build((*objects)[i], {}, "")) result.roots.emplace_back(root);
            }
            // Once for all roots, so the first root can refer to an object under the last.
            loader.ApplyFields();
        }
    }
    loader.Report(result);
    return result;
}

SceneDataResult SceneData::LoadTree(const Json& root, std::string_view source, Ref<Transform> parent,
                                    const SceneDataOptions& options) {
    SceneDataResult result;
    TreeLoader loader(source, options);
    const bool outside = options.origin != InputOrigin::Game;
    // Taken before anything runs, since the reference can turn null while the load is under way.
    const bool hadParent = bool(parent);
    {
        ConstructionScope construction;
        // Outside input is built without its parent, so a tree that ends up refused never touched
        // the parent's children.
        if (GameObject* built = loader.Build(root, outside ? Ref<Transform>() : parent, ""))
            result.roots.emplace_back(built);
        loader.ApplyFields();
        // Comes before the callback, so the callback finds an accepted tree already under its
        // parent.
        if (outside) KeepWholeOrNothing(loader.Context(), result, parent, hadParent);
        RunBeforeLifecycle(options, result);
    }
    // Outside the block, so the construction scope has closed before the errors are copied and
    // logged.
    loader.Report(result);
    return result;
}

std::optional<Json> SceneData::ReadFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code error;
    // The overload with an error code does not throw, so a missing file ends in a log line and an
    // empty result.
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        Log::Error("SceneData", "cannot read " + file.string());
        return std::nullopt;
    }
    // Checked before reading, so an oversized file never reaches memory. A file of exactly the
    // limit passes; the default is 64 << 20 = 67108864 bytes.
    if (size > maxBytes) {
        Log::Error("SceneData", file.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last argument turns exceptions off, so bad input comes back as a discarded value. An
    // empty file, or one that could not be opened, ends there too, because empty text is not JSON.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("SceneData", file.string() + ": not valid JSON");
        return std::nullopt;
    }
    return json;
}

namespace {
SceneData::AssetResolver& AssetResolverSlot() {
    // Created on first use, so hooks can be installed during static initialisation in any order.
    // The other two slots work the same way.
    static SceneData::AssetResolver resolver;
    return resolver;
}
SceneData::AssetIdentifier& AssetIdentifierSlot() {
    static SceneData::AssetIdentifier identifier;
    return identifier;
}
}  // namespace

namespace {
SceneData::ModelHooks& ModelHookSlot() {
    static SceneData::ModelHooks hooks;
    return hooks;
}
}  // namespace

// Replaces the whole set: a member left empty in `hooks` switches that hook off. Do not call it
// from inside a running hook, as that would destroy the function being executed.
void SceneData::SetModelHooks(ModelHooks hooks) {
    ModelHookSlot() = std::move(hooks);
}

const SceneData::ModelHooks& SceneData::Models() {
    return ModelHookSlot();
}

// Both are replaced together, so pass the current one again to change just the other.
void SceneData::SetAssetHooks(AssetResolver resolver, AssetIdentifier identifier) {
    AssetResolverSlot() = std::move(resolver);
    AssetIdentifierSlot() = std::move(identifier);
}

// Refers to the slot itself, so a later SetAssetHooks changes what a kept reference sees. The
// function may be empty and has to be tested before a call.
const SceneData::AssetResolver& SceneData::Assets() {
    return AssetResolverSlot();
}
const SceneData::AssetIdentifier& SceneData::AssetIds() {
    return AssetIdentifierSlot();
}
