/*
 * Replaces a keyed widget list for the layout now on screen, or for both layouts at once. The
 * entry must already exist, since nothing is added to the table here, and the layout is asked of
 * the window manager on each call.
 */
#include "foundation/CommonReferenceData.h"

#include "engine/scene/Reflection.h"
#include "foundation/UIManager.h"

namespace Orvex {

void CommonReferenceData::SetObjectList(const std::string& id, const std::vector<Ref<Object>>& value,
                                        bool setAllOrientations) {
    OrientationDependedListReference* entry = listReferences.Find(id);
    if (entry == nullptr) {
        Debug::LogError("List reference with id " + id + " not found.");
        return;
    }
    const Ref<UIManager> manager = UIManager::Instance();
    // Without a manager the layout is Undefined, so neither list is written unless
    // setAllOrientations is true; _lastOrientation still records Undefined.
    const UIWindowOrientation orientation =
        manager ? manager->currentOrientation : UIWindowOrientation::Undefined;
    _lastOrientation = orientation;
    if (orientation == UIWindowOrientation::Landscape || setAllOrientations)
        entry->landscapeReference = value;
    if (setAllOrientations || orientation == UIWindowOrientation::Portrait) entry->portraitReference = value;
}

void CommonReferenceData::Reflect(TypeBuilder<CommonReferenceData>& type) {
    type.Base<Behaviour>()
        .Field("_lastOrientation", &CommonReferenceData::_lastOrientation)
        .Field("references", &CommonReferenceData::references)
        .Field("listReferences", &CommonReferenceData::listReferences);
}

}  // namespace Orvex
