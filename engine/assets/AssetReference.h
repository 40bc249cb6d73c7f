#pragma once
#include "engine/assets/InstantiateOperation.h"
#include "engine/assets/Resources.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <functional>
#include <optional>
#include <string>

template <class T>
class TypeBuilder;

class Transform;

// A reference to an addressable asset by its GUID in the catalogue (assets/catalog.json), which
// gives its resource path. Stored in scene data as {"guid": "..."}; usable as a dictionary key.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string assetGuid) : guid(std::move(assetGuid)) {}

    std::string guid;

    const std::string& AssetGUID() const { return guid; }
    // True when the catalogue lists the GUID.
    bool RuntimeKeyIsValid() const;
    // The resource path, from the catalogue.
    std::optional<std::string> Path() const;

    template <class T>
    Ref<T> LoadAsset() const {
        const auto path = Path();
        return path ? Resources::Load<T>(*path) : Ref<T>();
    }
    // Blocking and asynchronous copies of the referenced template (see AssetSystem).
    Ref<GameObject> Instantiate(Ref<Transform> parent = {}) const;
    InstantiateOperation InstantiateAsync(Ref<Transform> parent = {}) const;
    InstantiateOperation InstantiateAsync(Vector3 position, Quaternion rotation,
                                          Ref<Transform> parent = {}) const;

    bool operator==(const AssetReference& other) const { return guid == other.guid; }

    static void Reflect(TypeBuilder<AssetReference>& type);
};

template <>
struct std::hash<AssetReference> {
    std::size_t operator()(const AssetReference& reference) const noexcept {
        return std::hash<std::string>()(reference.guid);
    }
};
