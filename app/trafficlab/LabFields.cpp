/*
 * Changes one field of a live component through its reflection data. The member named by the first
 * part is written out as JSON, the other parts lead down into it, the value there is replaced and
 * the member is read back whole. Nothing is read back unless the full path was found.
 */
#include "app/trafficlab/LabFields.h"

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/SceneDataReferences.h"
#include "engine/scene/TypeRegistry.h"

namespace TrafficLab {
namespace {

std::vector<std::string> Split(const std::string& dotted) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t dot; (dot = dotted.find('.', from)) != std::string::npos; from = dot + 1)
        parts.push_back(dotted.substr(from, dot - from));
    // Text without a dot gives itself, so parts[0] exists even for an empty name.
    parts.push_back(dotted.substr(from));
    return parts;
}

Json ValueOf(const std::string& text) {
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Text that is not valid JSON becomes a string; a string that looks like a number needs its
    // own JSON quotes.
    return value.is_discarded() ? Json(text) : value;
}

}  // namespace

Result<void> LabFields::Set(Component& component, const std::string& dotted, const std::string& value) {
    const TypeInfo* info = TypeRegistry::Global().TypeOf(component);
    if (info == nullptr) return Result<void>::Failure("the component's type is not registered");
    const std::vector<std::string> parts = Split(dotted);
    const TypeInfo* owner = nullptr;
    const MemberInfo* member = info->FindMember(parts[0], &owner);
    if (member == nullptr || owner == nullptr || !member->CanWrite())
        return Result<void>::Failure(info->FullName() + " has no field \"" + parts[0] + "\"");
    // FindMember may name another type as the owner, so the pointer is cast to that type before
    // the member works through it.
    void* object = info->CastTo(info->FromComponent(component), *owner);
    SceneDataWriter writer(/*writeLive=*/true);
    JsonWriteContext write;
    write.references = &writer;
    Json whole = member->Write(object, write);
    Json* place = &whole;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Tested first, because operator[] on a mutable JSON object would insert a missing key
        // instead of failing.
        if (!place->is_object() || !place->contains(parts[i]))
            return Result<void>::Failure("\"" + dotted + "\" has no part \"" + parts[i] + "\"");
        place = &(*place)[parts[i]];
    }
    *place = ValueOf(value);
    SceneDataResolver resolver(/*allowLive=*/true);
    JsonReadContext read;
    read.references = &resolver;
    if (!member->Read(object, whole, read) || !read.Ok())
        return Result<void>::Failure("\"" + dotted + "\" does not take \"" + value +
                                     "\": " + read.ErrorText());
    return Result<void>::Success();
}

}  // namespace TrafficLab
