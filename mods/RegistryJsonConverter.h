#pragma once
#include "mods/ModJsonConverter.h"

namespace Orvex {

class ObjectDictionary;

// Objects of one kind as the id of their entry in one registry (materials, physic materials).
class RegistryJsonConverter : public ModJsonConverter {
public:
    Json WriteObject(const Object& target, SerializerSettings& settings) const override;
    Object* ReadObject(const std::string& text, SerializerSettings& settings) const override;

protected:
    virtual ObjectDictionary& Registry(SerializerSettings& settings) const = 0;
};

}  // namespace Orvex
