#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class Dropdown;

namespace Orvex {

// Fills a country drop-down from the radio's directory (once, in the directory's order, showing the
// names) and re-initialises the radio with the country the player picks, playing on if it played.
class RadioCountriesDropdown : public Behaviour {
public:
    Ref<Dropdown> dropdown;  // none set: the drop-down of this object
    std::vector<std::string> countryCodes;

    void OnCountryPicked(int index);

    static void Reflect(TypeBuilder<RadioCountriesDropdown>& type);

protected:
    void OnEnable() override;

private:
    void Fill();
    bool filling = false;
};

}  // namespace Orvex
