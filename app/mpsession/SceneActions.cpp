/*
 * Applies timed edits to scene objects and prints the state of watched ones, both addressed by
 * hierarchy path. ParseChange turns the words of one edit into a checked Change, so Apply can rely
 * on a known action and a parsed vector. Step runs once a frame on the time since the session was
 * ready: it first applies the changes that are due, then, at most every 0.1 s, prints the watched
 * objects. Both halves resolve paths through FindByPath, at the moment they need the object and
 * not when the options are read.
 */
#include "app/mpsession/SceneActions.h"

#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/HierarchyPath.h"

#include <ostream>

namespace {

constexpr double MaxSeconds = 86400.0;
constexpr double WatchPeriodSeconds = 0.1;

std::string VectorText(Vector3 v) {
    return "(" + Invariant::ToString(v.x) + ", " + Invariant::ToString(v.y) + ", " +
           Invariant::ToString(v.z) + ")";
}

}  // namespace

// The time is checked first, then the target, then the value by the rule of its action, and the
// first problem found is returned. Whether the target exists is not checked here, as it may appear
// only later in the run.
Result<SceneActions::Change> SceneActions::ParseChange(const std::string& seconds, const std::string& target,
                                                       const std::string& action, const std::string& value) {
    const auto at = NumberOption::Real("--at", seconds, 0.0, MaxSeconds);
    if (!at) return Result<Change>::Failure(at.Error());
    Change change;
    change.at = at.Value();
    change.target = target;
    change.action = action;
    change.value = value;
    if (target.empty()) return Result<Change>::Failure("--at needs a target path");
    if (action == "position" || action == "rotation" || action == "scale") {
        const auto vector = NumberOption::Vector("--at " + action, value);
        if (!vector) return Result<Change>::Failure(vector.Error());
        change.vector = vector.Value();
    } else if (action == "active") {
        if (value != "true" && value != "false")
            return Result<Change>::Failure("--at active takes true or false, not \"" + value + "\"");
    } else if (action == "name" || action == "parent") {
        if (value.empty()) return Result<Change>::Failure("--at " + action + " needs a value");
    } else if (action != "destroy") {
        return Result<Change>::Failure("--at: unknown action \"" + action +
                                       "\" (position, rotation, scale, active, name, parent, destroy)");
    }
    return Result<Change>::Success(std::move(change));
}

// Compares the path of each transform in the scene until one matches, so the cost grows with the
// scene. When several objects share a path, the first in search order is taken.
Ref<GameObject> SceneActions::FindByPath(const std::string& path) {
    for (const Ref<Transform>& transform : FindObjectsOfType<Transform>(true)) {
        const Ref<GameObject> object = transform->gameObject();
        if (object && Orvex::MP::GetHierarchyPath(*object, true) == path) return object;
    }
    return {};
}

void SceneActions::Step(double sinceReady, std::ostream& out) {
    if (sinceReady < 0.0) return;
    // Changes run before the watches so that a print in the same frame shows their effect. Those
    // due in one frame run in the order they were added, not by time: with 5 s added before 3 s, a
    // frame at 6 s that finds both pending applies the 5 s one first.
    for (Change& change : changes) {
        if (change.done || sinceReady < change.at) continue;
        // Marked before it is applied, so a change whose target is missing reports that once and
        // is not tried again.
        change.done = true;
        Apply(change, out);
    }
    if (watches.empty() || sinceReady < nextWatch) return;
    nextWatch = sinceReady + WatchPeriodSeconds;
    for (Watched& watched : watches) {
        // The path is looked up until it first matches. After that the reference is kept, so an
        // object that is renamed or moved is still followed and still printed under the path it
        // was asked for.
        if (!watched.found) {
            watched.object = FindByPath(watched.path);
            watched.found = static_cast<bool>(watched.object);
            if (!watched.found) continue;
        }
        // A reference that was found and is now empty means the object is gone; the flag limits
        // the report to one line.
        if (!watched.object) {
            if (!watched.reportedGone) out << "object " << watched.path << " destroyed\n";
            watched.reportedGone = true;
            continue;
        }
        Print(watched, out);
    }
}

void SceneActions::Apply(const Change& change, std::ostream& out) {
    // Looked up at the time of the change, so the target must be the path the object has by then,
    // including earlier renames and moves.
    const Ref<GameObject> object = FindByPath(change.target);
    if (!object) {
        out << "at " << change.target << " " << change.action << ": no such object\n";
        return;
    }
    Transform& transform = *object->TransformPtr();
    if (change.action == "position") {
        transform.SetLocalPosition(change.vector);
    } else if (change.action == "rotation") {
        transform.SetLocalEulerAngles(change.vector);
    } else if (change.action == "scale") {
        transform.SetLocalScale(change.vector);
    } else if (change.action == "active") {
        object->SetActive(change.value == "true");
    } else if (change.action == "name") {
        object->SetName(change.value);
    } else if (change.action == "parent") {
        if (change.value == "root") {
            // An empty parent puts the object at the top level; the true argument keeps its world
            // pose, here and for a named parent.
            transform.SetParent({}, true);
        } else if (const Ref<GameObject> parent = FindByPath(change.value)) {
            transform.SetParent(parent->transform(), true);
        } else {
            out << "at " << change.target << " parent: no object " << change.value << "\n";
            return;
        }
    } else if (change.action == "destroy") {
        GameObject::Destroy(object);
    }
    out << "at " << change.target << " " << change.action << (change.value.empty() ? "" : " ") << change.value
        << "\n";
}

void SceneActions::Print(const Watched& watched, std::ostream& out) {
    const GameObject& object = *watched.object;
    const Transform& transform = *object.transform();
    out << "object " << watched.path << " position=" << VectorText(transform.localPosition())
        << " rotation=" << VectorText(transform.localEulerAngles())
        << " scale=" << VectorText(transform.localScale())
        << " active=" << (object.activeSelf() ? "true" : "false") << "\n";
}
