/*
 * Fills the type registry with the user-interface enums, value records and components, each class
 * under a string name. The order carries meaning: enums go first, then the records that components
 * hold, then the components themselves. Within the components, a class follows the one it names as
 * its base, so a line cannot be moved freely.
 */
#include "engine/ui/RegisterUiTypes.h"

#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/DragListener.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

// Declared by hand instead of through a header, so this signature has to match the definition or
// the program fails to link.
void RegisterUiEnums(TypeRegistry& registry);  // UiTypeEnums.cpp

// Bases before the classes derived from them.
void RegisterUiTypes(TypeRegistry& registry) {
    // Runs ahead of the components, whose fields include enum types such as
    // ScrollRect::movementType.
    RegisterUiEnums(registry);
    // Records held by the components below.
    registry.Register<RectOffset>("RectOffset");
    registry.Register<ColorBlock>("ColorBlock");
    // The string is the registered name and need not follow C++ spelling: the nested record uses a
    // dot. It can precede Dropdown because it is registered as a separate record.
    registry.Register<Dropdown::OptionData>("Dropdown.OptionData");
    // Canvases and events.
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<ShineEffect>("ShineEffect");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<EventSystem>("EventSystem");
    // Graphics and their effects.
    registry.Register<Graphic>("Graphic");
    // MaskableGraphic reflects Graphic as its base, and RawImage below reflects MaskableGraphic,
    // so these three keep this order.
    registry.Register<MaskableGraphic>("MaskableGraphic");
    registry.Register<Image>("Image");
    registry.Register<RawImage>("RawImage");
    registry.Register<Text>("Text");
    // Mask and RectMask2D reflect Behaviour as their base, not a graphic class, so they depend on
    // the scene types being registered and not on the graphics above.
    registry.Register<Mask>("Mask");
    registry.Register<RectMask2D>("RectMask2D");
    registry.Register<Shadow>("Shadow");
    // Outline reflects Shadow as its base and has to stay below it.
    registry.Register<Outline>("Outline");
    // Widgets.
    registry.Register<Selectable>("Selectable");
    registry.Register<Button>("Button");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Toggle>("Toggle");
    registry.Register<Slider>("Slider");
    registry.Register<Scrollbar>("Scrollbar");
    registry.Register<InputField>("InputField");
    registry.Register<Dropdown>("Dropdown");
    // ScrollRect also reflects Behaviour directly. It holds Scrollbar fields, and Scrollbar is
    // already registered by this point.
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<EventTrigger>("EventTrigger");
    // Layout.
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<LayoutGroup>("LayoutGroup");
    registry.Register<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<AspectRatioFitter>("AspectRatioFitter");
    // On-screen controls.
    registry.Register<Joystick>("Joystick");
    registry.Register<DragArea>("DragArea");
    registry.Register<DragListener>("DragListener");
}
