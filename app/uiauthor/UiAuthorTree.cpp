/*
 * Finds and walks objects inside one Json document by their name paths. Find and ComponentOf
 * return pointers into the caller's data rather than copies, so an edit through them changes the
 * document itself. Such a pointer holds only while the arrays around the object keep their
 * elements in place. ComponentOf also asks the global type registry, so the types must be
 * registered before base types can match.
 */
#include "UiAuthorTree.h"

#include "engine/scene/TypeRegistry.h"

Json* UiAuthorTree::Find(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The list always gets at least one name: "A/B" gives two, "" gives one empty name, which
    // matches an object without a name.
    while (true) {
        const std::size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    Json* current = nullptr;
    if (doc.is_object() && doc.contains("objects")) {
        for (Json& root : doc["objects"]) {
            if (root.value("name", "") == names[0]) {
                current = &root;
                break;
            }
        }
    } else if (doc.is_object() && doc.value("name", "") == names[0]) {
        current = &doc;
    }
    for (std::size_t i = 1; current != nullptr && i < names.size(); ++i) {
        // The first child of that name wins and there is no way back: if it lacks the next name,
        // the result is null even when a later namesake has it.
        Json* next = nullptr;
        if (current->contains("children")) {
            for (Json& child : (*current)["children"]) {
                if (child.value("name", "") == names[i]) {
                    next = &child;
                    break;
                }
            }
        }
        current = next;
    }
    return current;
}

void UiAuthorTree::Visit(Json& object, const std::string& path,
                         const std::function<void(Json&, const std::string&)>& visit) {
    visit(object, path);
    // Children are read after the callback, so ones it adds here are visited too. It must not
    // resize the array that holds the object, since the caller's loop is still walking it.
    if (!object.contains("children")) return;
    for (Json& child : object["children"]) Visit(child, path + "/" + child.value("name", ""), visit);
}

Json* UiAuthorTree::ComponentOf(Json& object, const std::string& typeName) {
    if (!object.contains("components")) return nullptr;
    const TypeRegistry& registry = TypeRegistry::Global();
    // Null for an unregistered name; such a type can still be found by its exact name below.
    const TypeInfo* wanted = registry.Find(typeName);
    for (Json& component : object["components"]) {
        const std::string type = component.value("type", "");
        if (type == typeName) return &component;
        const TypeInfo* actual = registry.Find(type);
        if (wanted != nullptr && actual != nullptr && actual->IsA(*wanted)) return &component;
    }
    return nullptr;
}

Json UiAuthorTree::Reference(const std::string& path, const std::string& component) {
    return {{"$ref", path}, {"$component", component}};
}

bool UiAuthorTree::IsObjectValue(const Json& value) {
    return value.is_object() && (value.contains("$ref") || value.contains("$asset") || value.contains("$id"));
}
