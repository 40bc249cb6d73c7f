/*
 * Shows the radio's state and passes the player's input to it. While the panel is enabled it
 * listens to the radio's load events and to the volume slider, and disabling it undoes both. The
 * name and address fields feed the radio's custom station list, which the radio itself stores.
 */
#include "garage/RadioPanel.h"

#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "garage/Radio.h"

namespace Orvex {

void RadioPanel::Reflect(TypeBuilder<RadioPanel>& type) {
    type.Base<Behaviour>()
        .Field("radio", &RadioPanel::radio)
        .Field("stationName", &RadioPanel::stationName)
        .Field("volumeSlider", &RadioPanel::volumeSlider)
        .Field("nameField", &RadioPanel::nameField)
        .Field("urlField", &RadioPanel::urlField)
        .Method("ShowStation", &RadioPanel::ShowStation)
        .Method("ShowFailed", &RadioPanel::ShowFailed)
        .Method("AddFromFields", &RadioPanel::AddFromFields)
        .Method("RemoveFromFields", &RadioPanel::RemoveFromFields);
}

// Looks the radio up when none is set and keeps the result, so later calls reuse it.
Ref<Radio> RadioPanel::Find() {
    if (!radio) radio = Radio::Instance();
    return radio;
}

void RadioPanel::OnEnable() {
    const Ref<Radio> r = Find();
    if (r) {
        r->OnLoadSuccess.AddListener(this, &RadioPanel::ShowStation);
        r->OnLoadFailed.AddListener(this, &RadioPanel::ShowFailed);
    }
    if (volumeSlider) {
        // Shows the stored volume, else the radio's, else 1. It is set without notifying, so that
        // opening the panel does not count as a volume change.
        volumeSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(Radio::VolumeKey, r ? r->volume : 1.0f));
        volumeSlider->onValueChanged.AddListener(this, &RadioPanel::OnVolume);
    }
}

void RadioPanel::OnDisable() {
    // Uses the kept reference rather than Find, so the listeners leave the radio they were added
    // to.
    if (radio) {
        radio->OnLoadSuccess.RemoveListener(this, &RadioPanel::ShowStation);
        radio->OnLoadFailed.RemoveListener(this, &RadioPanel::ShowFailed);
    }
    if (volumeSlider) volumeSlider->onValueChanged.RemoveListener(this, &RadioPanel::OnVolume);
}

void RadioPanel::ShowStation() {
    if (stationName && radio) stationName->SetText(radio->selectedStation.name);
}

void RadioPanel::ShowFailed() {
    if (stationName) stationName->SetText(NoStationText);
}

void RadioPanel::OnVolume(float value) {
    if (const Ref<Radio> r = Find()) r->SetVolume(value);
}

void RadioPanel::AddFromFields() {
    const Ref<Radio> r = Find();
    // Both a name and an address are needed; otherwise nothing is added.
    if (!r || !nameField || !urlField || nameField->text().empty() || urlField->text().empty()) return;
    r->AddCustomStation(nameField->text(), urlField->text(), "", 0);
}

void RadioPanel::RemoveFromFields() {
    const Ref<Radio> r = Find();
    // Only the name decides which station goes; the address field is ignored.
    if (r && nameField && !nameField->text().empty()) r->RemoveCustomStation(nameField->text());
}

}  // namespace Orvex
