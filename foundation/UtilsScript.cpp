/*
 * Attaches components by class name and sets their fields from text, using the type registry.
 * AddScript finds the type, adds the component, and then passes each property through
 * GetFieldInfo, which turns a dotted name into a member path, and SetFieldValue, which follows
 * that path. The path is tied to the type it was looked up on, so it must be used with a component
 * of that type.
 */
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/Utils.h"

namespace Orvex {

namespace {

// Sets path[index..] inside `object` (an object of declaringTypes[index]'s most derived type
// `holderType`). Nested records are read out as a copy, changed and written back, so value
// records and shared ones behave alike.
bool SetPath(void* object, const TypeInfo& holderType, const Utils::FieldInfo& field, std::size_t index,
             std::string_view value, JsonReadContext& context) {
    const MemberInfo& member = *field.path[index];
    // The member may be inherited, so the pointer is first moved to the part of the object that
    // declares it.
    void* owner = holderType.CastTo(object, *field.declaringTypes[index]);
    if (owner == nullptr) return false;
    // The last path entry is the field itself, and only here is the text converted.
    if (index + 1 == field.path.size()) return member.SetText(owner, value, context);

    const TypeInfo* recordType = TypeRegistry::Global().Find(member.Codec().Type());
    if (recordType == nullptr) return false;
    const std::shared_ptr<void> record = recordType->CreateRecord();
    if (!record) return false;
    JsonWriteContext writeContext;
    // The record starts with the member's current values, so its other fields survive the
    // write-back.
    if (!recordType->ReadMembers(record.get(), member.Write(owner, writeContext), context)) return false;
    // For a path of two members this call sets the inner one on the temporary record. A failure
    // returns before the write-back, leaving the owner untouched.
    if (!SetPath(record.get(), *recordType, field, index + 1, value, context)) return false;
    return member.Read(owner, recordType->WriteMembers(record.get(), writeContext), context);
}

}  // namespace

const TypeInfo* Utils::GetTypeByName(std::string_view fullName) {
    return TypeRegistry::Global().Find(fullName);
}

Utils::FieldInfo Utils::GetFieldInfo(const TypeInfo& type, std::string_view name) {
    FieldInfo field;
    field.type = &type;
    const TypeInfo* current = &type;
    while (true) {
        // For "pose.x" the first pass looks up "pose" and leaves "x" for the second. Without a
        // dot, substr takes the whole remaining name.
        const auto dot = name.find('.');
        const std::string_view part = name.substr(0, dot);
        const TypeInfo* declaring = nullptr;
        const MemberInfo* member = current->FindMember(part, &declaring);
        // Returns an empty result instead of the part found so far, so a caller cannot set an
        // outer member by mistake.
        if (member == nullptr || member->IsProperty() || declaring == nullptr) return {};
        // Both lists grow together, because SetPath reads them with the same index.
        field.path.push_back(member);
        field.declaringTypes.push_back(declaring);
        if (dot == std::string_view::npos) return field;
        // Only a record has members of its own to search, so a dot after any other kind of value
        // ends the lookup.
        if (member->Codec().Kind() != ValueKind::Record) return {};
        current = TypeRegistry::Global().Find(member->Codec().Type());
        if (current == nullptr) return {};
        name = name.substr(dot + 1);
    }
}

bool Utils::SetFieldValue(Ref<Component> fieldHolder, const FieldInfo& field, std::string_view value) {
    if (!fieldHolder || !field || field.type == nullptr) return false;
    void* object = field.type->FromComponent(*fieldHolder.Get());
    if (object == nullptr) return false;
    JsonReadContext context(InputOrigin::Game);
    return SetPath(object, *field.type, field, 0, value, context);
}

Ref<Component> Utils::AddScript(Ref<GameObject> target, std::string_view className,
                                const std::vector<ScriptPropertyData>* properties) {
    const TypeInfo* type = GetTypeByName(className);
    // Checked before the target, so an unknown class is logged even when the target is empty.
    if (type == nullptr || !type->IsComponent()) {
        Debug::LogError("Class not found: " + std::string(className));
        return {};
    }
    if (!target) return {};
    Component* added = type->AddComponent(*target.Get());
    if (added == nullptr) return {};
    Ref<Component> component(added);
    if (properties == nullptr) return component;
    // Properties are applied in order, so a later entry for the same field overwrites an earlier
    // one. A failed entry logs a warning and the rest still run; the component stays attached.
    for (const ScriptPropertyData& property : *properties) {
        const FieldInfo field = GetFieldInfo(*type, property.name);
        if (!SetFieldValue(component, field, property.value))
            Log::Warning("Utils", "AddScript: field " + property.name + " of " + std::string(className) +
                                      " was not set");
    }
    return component;
}

}  // namespace Orvex
