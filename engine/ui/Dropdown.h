#pragma once
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;

// A button that shows the chosen option (caption text and image) and, when clicked, opens a list
// of all options made from `templateRect`: its first toggle is copied once per option, with the
// option's text and image in the copy's first text and `itemImage` counterpart. Choosing an
// item sets the value and closes the list; a click outside the list (on the blocker laid over the
// screen behind it) closes it without a change.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        Ref<Sprite> image;

        static void Reflect(TypeBuilder<OptionData>& type);
    };

    Ref<RectTransform> templateRect;  // kept inactive in the scene
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    Event<int> onValueChanged;

    int value() const { return current; }
    // Clamped to the options; raises onValueChanged only when the value changes.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& added);
    void ClearOptions();
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list); }
    // The open list's items, in option order (empty while closed).
    const std::vector<Ref<GameObject>>& Items() const { return items; }

    void OnPointerClick(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<Dropdown>& type);

protected:
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    void Set(int value, bool notify);
    Ref<GameObject> MakeBlocker(Ref<Transform> under);

    int current = 0;
    Ref<GameObject> list;
    Ref<GameObject> blocker;
    std::vector<Ref<GameObject>> items;
};
