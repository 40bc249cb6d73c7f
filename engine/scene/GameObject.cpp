/*
 * Builds game objects, attaches components to them and finds them by path or tag. Create registers
 * an object with HandleTable, hands its ownership to the scene internals and gives it the
 * Transform that parent and child lookups go through. Active state is the object's own switch plus
 * a hierarchy flag; SetActive changes the switch and leaves the rest to RefreshActive. The
 * searches share a depth-first walk that skips the whole subtree of an inactive object. Refused
 * tags, layers and second Transforms are logged and leave the object as it was.
 */
#include "engine/scene/GameObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/HandleTable.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "engine/scene/internal/SceneInternals.h"

namespace {
// The parts are views into path, so they last only as long as the caller's text. Empty parts are
// kept: "A/B" gives "A" and "B", while "A/" gives "A" and "", which Find rejects.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // For "A/" start reaches 2, the size of the path; `<=` allows the extra pass that records the
    // empty last part.
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::size_t stop = end == std::string_view::npos ? path.size() : end;
        parts.push_back(path.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// The active child of `from` at the relative path, or null.
GameObject* FollowActive(GameObject* from, const std::vector<std::string_view>& parts, std::size_t first) {
    // Each level takes the first active child with the wanted name and does not go back to a later
    // sibling of the same name. With no parts left, `from` itself is the result.
    for (std::size_t i = first; i < parts.size() && from != nullptr; ++i) {
        GameObject* next = nullptr;
        for (Transform* child : SceneInternals::ChildrenOf(*from->TransformPtr())) {
            GameObject* g = child->Owner();
            if (g->activeInHierarchy() && g->name() == parts[i]) {
                next = g;
                break;
            }
        }
        from = next;
    }
    return from;
}

// Depth-first over the active objects of the loaded scenes, in load order, while visit returns true.
template <class F>
bool VisitActive(GameObject& g, F&& visit) {
    // True skips this subtree but lets the walk go on with the siblings; false would end the whole
    // search.
    if (!g.activeInHierarchy()) return true;
    if (!visit(g)) return false;
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr()))
        if (!VisitActive(*child->Owner(), visit)) return false;
    return true;
}
template <class F>
void VisitAllActive(F&& visit) {
    // The live root lists are walked without a copy, so visit must not add or remove roots. The
    // visitors below only read names and tags.
    for (auto* scene : SceneInternals::LoadedScenes(true))
        for (GameObject* root : scene->roots)
            if (!VisitActive(*root, visit)) return;
}
}  // namespace

GameObject::GameObject() {
    SetName("New Game Object");
}
GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name, Ref<Transform> parent) {
    auto owned = std::make_unique<GameObject>();
    GameObject& g = *owned;
    g.SetName(std::move(name));
    HandleTable::Adopt(g);
    SceneInternals::Own(std::move(owned));

    auto transform = std::make_unique<Transform>();
    SceneInternals::OwnerOf(*transform) = &g;
    HandleTable::Adopt(*transform);
    g.transformPtr = transform.get();
    g.components.push_back(std::move(transform));

    // A child takes its parent's scene and hierarchy state, so under an inactive parent it starts
    // inactive in the hierarchy although its own switch is on.
    if (Transform* p = parent.Get()) {
        SceneInternals::ParentOf(*g.transformPtr) = p;
        SceneInternals::AppendChild(*p, *g.transformPtr);
        g.sceneHandle = p->Owner()->sceneHandle;
        g.activeInHierarchyFlag = p->Owner()->activeInHierarchy();
    } else {
        SceneInternals::AddRoot(g, SceneInternals::CreationSceneHandle());
    }
    // Comes last, when the Transform, parent, scene and active flag are already set.
    SceneInternals::OnObjectCreated(g);
    return Ref<GameObject>(&g);
}

void GameObject::SetName(std::string newName) {
    Object::SetName(std::move(newName));
    // The constructor and Create set a name before the Transform exists.
    if (transformPtr != nullptr) transformPtr->NoteHierarchyChange();
}

Ref<Transform> GameObject::transform() const {
    return Ref<Transform>(transformPtr);
}
Scene GameObject::scene() const {
    return Scene(sceneHandle);
}

const std::string& GameObject::tag() const {
    return Tags::NameOf(tagIndex);
}

void GameObject::SetTag(std::string_view newTag) {
    const int index = Tags::IndexOf(newTag);
    if (index < 0) {
        Log::Error("GameObject", "Tag: " + std::string(newTag) + " is not defined.");
        return;
    }
    tagIndex = index;
}

bool GameObject::CompareTag(std::string_view other) const {
    return Tags::NameOf(tagIndex) == other;
}

void GameObject::SetLayer(int newLayer) {
    if (newLayer < 0 || newLayer > 31) {
        Log::Error("GameObject",
                   "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layerIndex = newLayer;
}

void GameObject::SetActive(bool active) {
    // Setting the value it already has does nothing, so no refresh runs.
    if (!IsAlive() || activeSelfFlag == active) return;
    activeSelfFlag = active;
    SceneInternals::RefreshActive(*this);
}

Ref<Component> GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return {};
    if (!IsAlive() || IsDying()) {
        Log::Error("GameObject", "cannot add a component to a destroyed game object");
        return {};
    }
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        // A plain Transform can be replaced once, by a subclass. After a RectTransform is in
        // place, another RectTransform fails the first test and a plain Transform fails the
        // second.
        if (typeid(*component) == typeid(*transformPtr) || typeid(*transformPtr) != typeid(Transform)) {
            Log::Error("GameObject", "\"" + name() + "\" already has a Transform");
            return {};
        }
        Component* replacement = component.get();
        SceneInternals::ReplaceTransform(*this, std::move(component));
        return Ref<Component>(replacement);
    }
    // Refers to the heap object, so it stays usable after the unique_ptr moves into the vector.
    Component& added = *component;
    SceneInternals::OwnerOf(added) = this;
    HandleTable::Adopt(added);
    components.push_back(std::move(component));
    transformPtr->NoteHierarchyChange();
    SceneInternals::OnComponentAdded(added);
    // Awake and enable may have run in the call above and destroyed the component, in which case
    // the caller gets an empty handle.
    return added.IsAlive() ? Ref<Component>(&added) : Ref<Component>();
}

Ref<Component> GameObject::GetComponentAt(std::size_t index) const {
    return index < components.size() ? Ref<Component>(components[index].get()) : Ref<Component>();
}

const GameObject* GameObject::ParentObject() const {
    const Transform* parent = transformPtr != nullptr ? SceneInternals::ParentOf(*transformPtr) : nullptr;
    return parent != nullptr ? parent->Owner() : nullptr;
}

std::size_t GameObject::ChildCount() const {
    return transformPtr != nullptr ? SceneInternals::ChildrenOf(*transformPtr).size() : 0;
}

const GameObject* GameObject::ChildObject(std::size_t index) const {
    // Unlike GetComponentAt, this has no range check: index must be below ChildCount().
    return SceneInternals::ChildrenOf(*transformPtr)[index]->Owner();
}

Ref<GameObject> GameObject::Find(std::string_view path) {
    if (path.empty()) return {};
    const bool fromRoot = path.front() == '/';
    const auto parts = SplitPath(fromRoot ? path.substr(1) : path);
    // Rejects "/", "A//B" and "A/", so parts[0] below is a real name.
    for (std::string_view part : parts)
        if (part.empty()) return {};
    GameObject* found = nullptr;
    if (fromRoot) {
        for (auto* scene : SceneInternals::LoadedScenes(true)) {
            for (GameObject* root : scene->roots) {
                if (root->activeInHierarchy() && root->name() == parts[0])
                    found = FollowActive(root, parts, 1);
                // A root that matches the first name but lacks the rest of the path leaves found
                // null, and the search moves on to the next root.
                if (found != nullptr) return Ref<GameObject>(found);
            }
        }
        return {};
    }
    // Without a leading slash the first name may match at any depth: "A/B" also finds B under an A
    // that is itself a child.
    VisitAllActive([&](GameObject& g) {
        if (g.name() == parts[0]) found = FollowActive(&g, parts, 1);
        return found == nullptr;
    });
    return Ref<GameObject>(found);
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> found;
    if (Tags::IndexOf(tag) < 0) {
        Log::Error("GameObject", "Tag: " + std::string(tag) + " is not defined.");
        return found;
    }
    VisitAllActive([&](GameObject& g) {
        if (g.CompareTag(tag)) found.emplace_back(&g);
        return true;
    });
    return found;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    Ref<GameObject> found;
    if (Tags::IndexOf(tag) < 0) {
        Log::Error("GameObject", "Tag: " + std::string(tag) + " is not defined.");
        return found;
    }
    VisitAllActive([&](GameObject& g) {
        if (g.CompareTag(tag)) found = Ref<GameObject>(&g);
        // The first match makes this false and ends the walk across the remaining scenes too.
        return !found;
    });
    return found;
}

void GameObject::Reflect(TypeBuilder<GameObject>& type) {
    type.Method("SetActive", &GameObject::SetActive);
}
