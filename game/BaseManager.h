#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

namespace Orvex {

// The depot logic placed in every base chunk: its exit trigger and its named targets (the dealer,
// the garage), each with the point where a truck is put.
class BaseManager : public Behaviour {
public:
    struct BaseTarget {
        std::string name;
        Ref<Transform> vehicleSpawnPoint;
        static void Reflect(TypeBuilder<BaseTarget>& type);
    };

    Ref<GameObject> exitCollider;
    std::vector<BaseTarget> baseTargets;

    // The target of that name; null when there is none.
    const BaseTarget* FindTarget(const std::string& targetName) const;

    static void Reflect(TypeBuilder<BaseManager>& type);
};

}  // namespace Orvex
