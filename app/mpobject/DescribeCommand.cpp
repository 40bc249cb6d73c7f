/*
 * Finds a networked object in a loaded scene, prints the description that announces it and, when
 * an edit is asked for, applies the edit to the live object and prints the resulting change
 * messages. The options are parsed and both paths resolved before the edit, so a failed lookup
 * does not leave it half applied. The announcement has to be built first, because the later
 * difference is taken against it.
 */
#include "DescribeCommand.h"

#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectDescription.h"

#include <optional>

namespace Orvex::MP {
namespace {

// The object at a hierarchy path below the scene's roots, inactive ones included.
Ref<GameObject> AtPath(const SceneDataResult& scene, const std::string& path) {
    // For "Truck/Body/Door" the first part is "Truck" and "Body/Door" goes to Find. Without a
    // slash, npos makes substr return the whole path.
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const Ref<GameObject>& root : scene.roots) {
        // Roots may share a name, so a root that lacks the rest of the path does not end the
        // search.
        if (!root || root->name() != first) continue;
        if (slash == std::string::npos) return root;
        if (const Ref<Transform> found = root->transform()->Find(path.substr(slash + 1)))
            return found->gameObject();
    }
    return {};
}

}  // namespace

int RunDescribeCommand(const SceneDataResult& scene, const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() < 2) {
        out << "usage: describe PATH [--rename NAME] [--parent PATH|--root] [--origin X,Y,Z]\n";
        return 2;
    }
    std::optional<std::string> rename;
    std::optional<std::string> parent;  // "" for the root
    DescriptionContext context;
    for (std::size_t i = 2; i < a.size(); ++i) {
        // An option that needs a value but stands last fails this test and ends in the error
        // branch below.
        const bool hasValue = i + 1 < a.size();
        if (a[i] == "--rename" && hasValue) {
            rename = a[++i];
        } else if (a[i] == "--parent" && hasValue) {
            parent = a[++i];
        } else if (a[i] == "--root") {
            // --root and --parent write the same variable, so the later one wins. An empty string
            // means "move to the root", an unset one "do not move".
            parent = std::string();
        } else if (a[i] == "--origin" && hasValue && NumberOption::Vector(a[i], a[i + 1])) {
            context.floatingOriginClient = NumberOption::Vector(a[i], a[i + 1]).Value();
            ++i;
        } else {
            out << "describe: unknown or incomplete option " << a[i] << "\n";
            return 2;
        }
    }
    const Ref<GameObject> object = AtPath(scene, a[1]);
    if (!object) {
        out << "describe: no object at \"" << a[1] << "\"\n";
        return 1;
    }
    const Ref<NetworkObject> networked = object->GetComponent<NetworkObject>();
    if (!networked) {
        out << "describe: \"" << a[1] << "\" has no Orvex.MP.NetworkObject\n";
        return 1;
    }
    Ref<GameObject> newParent;
    // The assignment runs only for a non-empty path, so newParent stays null both for --root and
    // for no move at all; the test of parent tells the two apart later.
    if (parent && !parent->empty() && !(newParent = AtPath(scene, *parent))) {
        out << "describe: no object at \"" << *parent << "\"\n";
        return 1;
    }

    OrderedJson announced = BuildObjectDescription(*networked, context);
    ObjectDescription::AddRegistrationKeys(announced, *object);
    out << "GameObject-New " << announced.dump() << "\n";
    // --origin alone is no edit: it only sets the context that the descriptions are built with.
    if (!rename && !parent) return 0;

    if (rename) object->SetName(*rename);
    if (parent) object->transform()->SetParent(newParent ? newParent->transform() : Ref<Transform>(), true);
    // The object is described afresh after both edits, so one difference covers the new name and
    // the new parent together; the lines after it show the separate message for each edit.
    out << "GameObject-Change "
        << ObjectDescription::Change(announced, BuildObjectChangeDescription(*networked, context)).dump()
        << "\n";
    if (rename) out << "GameObject-Change " << ObjectDescription::RenameChange(*networked).dump() << "\n";
    if (parent)
        out << "GameObject-Change " << ObjectDescription::ReparentChange(*networked, context).dump() << "\n";
    return 0;
}

}  // namespace Orvex::MP
