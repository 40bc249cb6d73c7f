/*
 * Fills the reference data of a table or a source from a window's fields, working on the JSON in
 * memory. Table and Source first find their components, then let GatherFields turn the window's
 * fields into keyed single values and lists, and only then replace the stored dictionaries. They
 * differ in where the window sits and in the shape of an entry's value. ListGetComponents works on
 * the list dictionary that Source writes and exchanges references to objects for references to
 * their components.
 */
#include "UiAuthorGather.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "foundation/Utils.h"

namespace {

using Context = UiAuthorContext;
using namespace UiAuthorTypes;

// Judged by the first element alone. An empty array is no listener list, so an empty list field is
// still gathered, with no elements; testing for it first also keeps value[0] from reading past the
// end.
bool IsListenerList(const Json& value) {
    return !value.empty() && value[0].is_object() && value[0].contains("method");
}

// A window's fields as reference entries, in the registry's member order (base first).
struct Gathered {
    std::vector<std::pair<std::string, Json>> singles;
    std::vector<std::pair<std::string, Json>> lists;
};

// Gathers from the window component `window`; empty (after saying why) when two fields give the
// same key or the window's type is unknown.
std::optional<Gathered> GatherFields(Context& c, const Json& window) {
    const TypeInfo* type = TypeRegistry::Global().Find(window.value("type", ""));
    if (type == nullptr) {
        c.err << c.path << ": unknown window type " << window.value("type", "") << "\n";
        return std::nullopt;
    }
    const Json fields = window.value("fields", Json::object());
    Gathered gathered;
    std::set<std::string> keys;
    for (const MemberInfo* member : type->Members()) {
        const std::string key = Orvex::Utils::PascalCaseToSnakeCase(member->Name());
        // The key is claimed before the field is looked up, so two members that share a key are
        // refused even when the window stores neither of them.
        if (!keys.insert(key).second) {
            c.err << c.path << ": two fields give the key " << key << "; nothing is changed\n";
            return std::nullopt;
        }
        if (!fields.contains(member->Name())) continue;
        const Json& value = fields[member->Name()];
        if (value.is_array() && !IsListenerList(value)) {
            // An element that is no object value becomes null instead of being dropped, so the
            // others keep their positions.
            Json elements = Json::array();
            for (const Json& element : value)
                elements.push_back(UiAuthorTree::IsObjectValue(element) ? element : Json());
            c.out << "list " << key << " (" << elements.size() << ")\n";
            gathered.lists.emplace_back(key, std::move(elements));
        } else if (UiAuthorTree::IsObjectValue(value)) {
            c.out << "reference " << key << "\n";
            gathered.singles.emplace_back(key, value);
        }
    }
    return gathered;
}

}  // namespace

// `index` is the entry's position in its dictionary: callers pass the array's size before the
// push, so the first entry gets 0. The duplicate mark can be false throughout because GatherFields
// refuses repeated keys.
Json UiAuthorGather::Entry(std::size_t index, const std::string& key, Json value) {
    return {{"Key", key}, {"Value", std::move(value)}, {"index", index}, {"isKeyDuplicated", false}};
}

int UiAuthorGather::Table(Context& c) {
    Json* window = UiAuthorTree::ComponentOf(c.object, WindowType);
    Json* table = UiAuthorTree::ComponentOf(c.object, TableType);
    if (window == nullptr || table == nullptr) {
        c.err << c.path << ": needs a window and a reference table on the same object\n";
        return 1;
    }
    // The last step that can fail; the table is written only after it.
    const std::optional<Gathered> gathered = GatherFields(c, *window);
    if (!gathered) return 1;
    // Both dictionaries are built from nothing, so landscape sides filled in earlier are lost and
    // start again as null or an empty list.
    Json singles = Json::array();
    Json lists = Json::array();
    for (const auto& [key, value] : gathered->singles)
        singles.push_back(
            Entry(singles.size(), key, {{"portraitReference", value}, {"landscapeReference", nullptr}}));
    for (const auto& [key, value] : gathered->lists)
        lists.push_back(
            Entry(lists.size(), key, {{"portraitReference", value}, {"landscapeReference", Json::array()}}));
    (*table)["fields"]["references"] = {{"dictionaryList", singles}};
    (*table)["fields"]["listReferences"] = {{"dictionaryList", lists}};
    return 0;
}

// A per-view reference source from the window on the source's parent object.
int UiAuthorGather::Source(Context& c) {
    Json* source = UiAuthorTree::ComponentOf(c.object, SourceType);
    // The parent's path is everything before the last slash: "Win/BodyP" gives "Win". A root has
    // no slash and therefore no parent, which ends in the error below.
    const std::size_t slash = c.path.rfind('/');
    Json* parent = slash == std::string::npos ? nullptr : c.tree.Find(c.path.substr(0, slash));
    Json* window = parent != nullptr ? UiAuthorTree::ComponentOf(*parent, WindowType) : nullptr;
    if (source == nullptr || window == nullptr) {
        c.err << c.path << ": needs a reference source under an object with a window\n";
        return 1;
    }
    const std::optional<Gathered> gathered = GatherFields(c, *window);
    if (!gathered) return 1;
    Json singles = Json::array();
    Json lists = Json::array();
    // Unlike in a table, the value is stored directly, without a portrait and a landscape side.
    for (const auto& [key, value] : gathered->singles)
        singles.push_back(UiAuthorGather::Entry(singles.size(), key, value));
    for (const auto& [key, value] : gathered->lists)
        lists.push_back(UiAuthorGather::Entry(lists.size(), key, value));
    (*source)["fields"]["_referenceData"] = {{"dictionaryList", singles}};
    (*source)["fields"]["_listReferenceData"] = {{"dictionaryList", lists}};
    return 0;
}

// Each element of the source's list under `key` becomes the element's object's component of
// `typeName` (empty when the object has none).
int UiAuthorGather::ListGetComponents(Context& c, const std::string& key, const std::string& typeName) {
    Json* source = UiAuthorTree::ComponentOf(c.object, SourceType);
    if (source == nullptr) {
        c.err << c.path << ": no reference source\n";
        return 1;
    }
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (type == nullptr || !type->IsComponent()) {
        c.err << typeName << ": not a registered component type\n";
        return 1;
    }
    Json* list = nullptr;
    // Indexing adds missing members as null to the document in memory. Looping over null does
    // nothing, so `list` stays null and the command fails, after which RunUiAuthor does not write
    // the file. When a key occurs twice, the last entry is used.
    for (Json& entry : (*source)["fields"]["_listReferenceData"]["dictionaryList"]) {
        if (entry.value("Key", "") == key) list = &entry["Value"];
    }
    if (list == nullptr || !list->is_array()) {
        c.err << c.path << ": no list " << key << "\n";
        return 1;
    }
    for (Json& element : *list) {
        if (!element.is_object() || !element.contains("$ref")) continue;  // empty or an asset
        const std::string path = element["$ref"].get<std::string>();
        Json* object = c.tree.Find(path);
        Json* component = object != nullptr ? UiAuthorTree::ComponentOf(*object, typeName) : nullptr;
        c.out << "  " << path << ": " << (component != nullptr ? component->value("type", "") : "none")
              << "\n";
        // The reference carries the type name stored in the component, not `typeName`. Null takes
        // the place of a missing component, so the list keeps its length.
        element = component != nullptr ? UiAuthorTree::Reference(path, component->value("type", "")) : Json();
    }
    return 0;
}
