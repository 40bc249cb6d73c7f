/*
 * Opens and closes a service point's UI as a collider on the player's layer enters and leaves its
 * trigger volume. Enter and exit both pass Type through WindowKind: a name means a window is
 * created under "UI" or destroyed again, and null means the job branch, which toggles
 * "UI/Other/ShowJobs" and writes the point's number to the preferences. The `entered` flag pairs
 * the two events, so a repeated enter or a stray exit does nothing. The marker child is visible
 * exactly when the handlers leave `entered` false.
 */
#include "game/ColliderTrigger.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "ColliderTrigger";

// The window of a service type: "Sleep" for Sleep, and so on; null for Job.
const char* WindowKind(ColliderTrigger::TriggerType type) {
    switch (type) {
        case ColliderTrigger::TriggerType::Sleep:
            return "Sleep";
        case ColliderTrigger::TriggerType::Fuel:
            return "Fuel";
        case ColliderTrigger::TriggerType::Repair:
            return "Repair";
        case ColliderTrigger::TriggerType::Job:
            break;
    }
    return nullptr;
}

// The null test comes first because the layer is read through the collider's game object.
bool IsPlayer(const Ref<Physics::Collider>& other) {
    return other && other->gameObject()->layer() == ColliderTrigger::PlayerLayer;
}

}  // namespace

const char* ColliderTrigger::ChildName(TriggerType type) {
    const char* kind = WindowKind(type);
    return kind != nullptr ? kind : "GetJob";
}

void ColliderTrigger::SetOwnChildActive(bool active) {
    if (const Ref<Transform> child = transform()->Find(ChildName(Type)))
        child->gameObject()->SetActive(active);
}

void ColliderTrigger::SetShowJobs(bool active) {
    const Ref<GameObject> other = GameObject::Find("UI/Other");
    const Ref<Transform> jobs = other ? other->transform()->Find("ShowJobs") : Ref<Transform>();
    if (jobs)
        jobs->gameObject()->SetActive(active);
    else
        Log::Error(Tag, "The scene has no \"UI/Other/ShowJobs\"");
}

// The number comes from the parent's name: a parent named "12" gives 12, while "Point 4", an empty
// name or no parent at all logs an error and gives 0.
int ColliderTrigger::JobPointNumber() const {
    const Ref<Transform> parent = transform()->parent();
    const std::string name = parent ? parent->gameObject()->name() : std::string();
    // Only plain digits pass, so a name such as "-3" is turned down before ParseInt sees it.
    const bool decimal = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    const std::optional<int> number = decimal ? Invariant::ParseInt(name) : std::nullopt;
    if (!number) {
        Log::Error(Tag, "The job point's parent \"{0}\" is not named by a number; 0 is stored", name);
        return 0;
    }
    return *number;
}

void ColliderTrigger::OnEnable() {
    // Enabling starts from the outside state, even if the point was disabled while the truck stood
    // in it.
    entered = false;
    SetOwnChildActive(true);
}

void ColliderTrigger::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!IsPlayer(other) || entered) return;
    if (const char* kind = WindowKind(Type)) {
        const std::string path = std::string("UI/Windows/") + kind;
        const Ref<Template> window = Resources::Load<Template>(path);
        const Ref<GameObject> ui = GameObject::Find("UI");
        if (window && ui) {
            const Ref<GameObject> copy = Instantiate(window, ui->transform());
            // OnTriggerExit looks the window up by this name, "UI/SleepWindow" for Sleep, so both
            // places must build it alike.
            if (copy) copy->SetName(std::string(kind) + "Window");
        } else {
            Log::Error(Tag, "No window \"{0}\" or no \"UI\" object to open it under", path);
        }
    } else {
        SetShowJobs(true);
        PlayerPrefs::SetInt(JobPointKey, JobPointNumber());
    }
    SetOwnChildActive(false);
    // Set even when no window could be opened, so that the exit still brings the marker back.
    entered = true;
}

void ColliderTrigger::OnTriggerExit(Ref<Physics::Collider> other) {
    if (!IsPlayer(other) || !entered) return;
    if (const char* kind = WindowKind(Type)) {
        // A window that is already gone is simply passed over; the marker and the flag are
        // restored all the same.
        if (const Ref<GameObject> window = GameObject::Find(std::string("UI/") + kind + "Window"))
            Object::Destroy(window);
    } else {
        SetShowJobs(false);
        // 0 stands for no job point, the same value a wrongly named parent stores.
        PlayerPrefs::SetInt(JobPointKey, 0);
    }
    SetOwnChildActive(true);
    entered = false;
}

void ColliderTrigger::Reflect(TypeBuilder<ColliderTrigger>& type) {
    type.Base<Behaviour>().Field("Type", &ColliderTrigger::Type).Field("entered", &ColliderTrigger::entered);
}

}  // namespace Orvex
