/*
 * Links a drop-down to the radio's country list. Enabling the object asks the radio for the
 * countries and then for the caller's country; once both are done, Fill builds the options and
 * selects the current country. `countryCodes` runs parallel to the options, so a picked index
 * leads straight to a code, and a filled list is not built again.
 */
#include "garage/RadioCountriesDropdown.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "garage/Radio.h"

namespace Orvex {

void RadioCountriesDropdown::Reflect(TypeBuilder<RadioCountriesDropdown>& type) {
    type.Base<Behaviour>()
        .Field("dropdown", &RadioCountriesDropdown::dropdown)
        .Field("countryCodes", &RadioCountriesDropdown::countryCodes)
        .Method("OnCountryPicked", &RadioCountriesDropdown::OnCountryPicked);
}

void RadioCountriesDropdown::OnEnable() {
    if (!dropdown) dropdown = GetComponent<Dropdown>();
    // `filling` keeps a second enable from starting another request while the first is under way.
    if (!countryCodes.empty() || !dropdown || filling) return;
    const Ref<Radio> radio = Radio::Instance();
    if (!radio) return;
    filling = true;
    // The callbacks run later, when this object or the radio may be gone, so they test the
    // references before use.
    const Ref<RadioCountriesDropdown> self(this);
    radio->GetCountryCodes([self, radio] {
        if (!self || !radio) return;
        radio->GetCountryByIP([self] {
            if (self) self->Fill();
        });
    });
}

void RadioCountriesDropdown::Fill() {
    filling = false;
    const Ref<Radio> radio = Radio::Instance();
    if (!radio || !dropdown || !countryCodes.empty()) return;
    dropdown->ClearOptions();
    std::vector<std::string> names;
    // Both lists grow in the same pass, so option 2 belongs to countryCodes[2].
    for (const auto& [code, name] : radio->countries) {
        names.push_back(name);
        countryCodes.push_back(code);
    }
    dropdown->AddOptions(names);
    const std::string selected = PlayerPrefs::GetString(Radio::CountryKey, radio->detectedCountry);
    const auto it = std::find(countryCodes.begin(), countryCodes.end(), selected);
    // Set without notifying, as showing the current country must not re-initialise the radio.
    if (it != countryCodes.end())
        dropdown->SetValueWithoutNotify(static_cast<int>(it - countryCodes.begin()));
    // Attached once, however often the list is filled.
    dropdown->onValueChanged.RemoveListener(this, &RadioCountriesDropdown::OnCountryPicked);
    dropdown->onValueChanged.AddListener(this, &RadioCountriesDropdown::OnCountryPicked);
}

void RadioCountriesDropdown::OnCountryPicked(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= countryCodes.size()) return;
    if (dropdown) dropdown->SetValueWithoutNotify(index);
    const Ref<Radio> radio = Radio::Instance();
    if (!radio) return;
    // Undefined and -1 keep the stored mode and volume, so only the country changes.
    radio->Reinitialize(Radio::RadioMode::Undefined, countryCodes[static_cast<std::size_t>(index)],
                        Radio::DEFAULT_RADIO_TOP, -1.0f, radio->playing);
}

}  // namespace Orvex
