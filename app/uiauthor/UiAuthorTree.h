#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ReflectionContext.h"

// A scene document ({"objects": [...]}) or a template (one object) with objects found by path
// ("Root/Child/Grandchild", names from a root).
class UiAuthorTree {
public:
    explicit UiAuthorTree(Json document) : doc(std::move(document)) {}

    Json& Document() { return doc; }
    // The object at the path, or null.
    Json* Find(const std::string& path);
    // Visits the object and everything below it, parents before children, with each one's path.
    static void Visit(Json& object, const std::string& path,
                      const std::function<void(Json&, const std::string&)>& visit);
    // The first component of the object whose registered type is `typeName` or derives from it.
    static Json* ComponentOf(Json& object, const std::string& typeName);
    // A scene reference {"$ref": path, "$component": type}.
    static Json Reference(const std::string& path, const std::string& component);
    static bool IsObjectValue(const Json& value);

private:
    Json doc;
};
