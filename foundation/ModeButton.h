#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "foundation/ModeButtonOption.h"

template <class T>
class TypeBuilder;
class Button;
class Image;
class Text;

namespace Orvex {

class AniMate;

// A button that steps through named options, showing the option's name and icon. With
// animateIconsOnSwitch the icon shrinks to nothing, changes, and grows back (half of
// modeSwitchDuration each way); the button takes no presses meanwhile.
// onOptionSelected is raised with the new option's name at once, before the animation.
// SelectOption with an index outside the options logs an error and changes nothing.
class ModeButton : public Behaviour {
public:
    float modeSwitchDuration = 0.2f;
    Ref<Button> button;
    Ref<Text> label;
    Ref<Image> icon;
    bool animateIconsOnSwitch = false;
    bool _animatesInitialized = false;
    std::shared_ptr<AniMate> _iconDownAniMate;
    std::shared_ptr<AniMate> _iconUpAniMate;
    int selectedOptionIndex = 0;
    std::vector<ModeButtonOption> options;
    Event<std::string> onOptionSelected;

    // Bound to the button's press in the scene data.
    void NextOption();
    void SelectOption(int index, bool useAnimates = true);
    void UpdateVisuals();
    void FixIndex();
    // The number of options minus 1.
    int OptionsLength() const { return static_cast<int>(options.size()) - 1; }

    static void Reflect(TypeBuilder<ModeButton>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;

private:
    void InitializeAnimates();
    void Switched();
};

}  // namespace Orvex
