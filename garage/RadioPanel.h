#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class InputField;
class Slider;
class Text;

namespace Orvex {

class Radio;

// The radio's panel on the HUD: the playing station's name (following OnLoadSuccess and
// OnLoadFailed), the volume slider, and the fields that add and remove a custom station. The play,
// stop, next and previous buttons call the radio directly from the scene.
class RadioPanel : public Behaviour {
public:
    static constexpr const char* NoStationText = "No station";

    Ref<Radio> radio;  // none set: the radio of the scene
    Ref<Text> stationName;
    Ref<Slider> volumeSlider;
    Ref<InputField> nameField;
    Ref<InputField> urlField;

    void ShowStation();
    void ShowFailed();
    void OnVolume(float value);
    // Adds (or removes) the custom station named in the fields; an empty name or address adds nothing.
    void AddFromFields();
    void RemoveFromFields();

    static void Reflect(TypeBuilder<RadioPanel>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Radio> Find();
};

}  // namespace Orvex
