#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

template <class T>
class TypeBuilder;

// Overrides the sizes its object asks of a layout group (priority 1 over images and texts), or
// takes the object out of the layout. A value of -1 leaves that size to the other elements.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignore; }
    float minWidth() const override { return minW; }
    float minHeight() const override { return minH; }
    float preferredWidth() const override { return preferredW; }
    float preferredHeight() const override { return preferredH; }
    float flexibleWidth() const override { return flexibleW; }
    float flexibleHeight() const override { return flexibleH; }
    int layoutPriority() const override { return priority; }

    // Each change asks the surrounding layout to rebuild.
    void SetIgnoreLayout(bool value) { Change(ignore, value); }
    void SetMinWidth(float value) { Change(minW, value); }
    void SetMinHeight(float value) { Change(minH, value); }
    void SetPreferredWidth(float value) { Change(preferredW, value); }
    void SetPreferredHeight(float value) { Change(preferredH, value); }
    void SetFlexibleWidth(float value) { Change(flexibleW, value); }
    void SetFlexibleHeight(float value) { Change(flexibleH, value); }
    void SetLayoutPriority(int value) { Change(priority, value); }

    void SetDirty();

    static void Reflect(TypeBuilder<LayoutElement>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

    bool ignore = false;
    float minW = -1.0f, minH = -1.0f;
    float preferredW = -1.0f, preferredH = -1.0f;
    float flexibleW = -1.0f, flexibleH = -1.0f;
    int priority = 1;
};
