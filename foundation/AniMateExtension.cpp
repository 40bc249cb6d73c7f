/*
 * Runs the tween a scene extension declares. A derived Execute hands Run an unstarted tween, Run
 * sets its ease and completion handler, and the base Execute adds the start handler and starts it.
 */
#include "foundation/AniMateExtension.h"

#include "engine/scene/Reflection.h"

#include <utility>

namespace Orvex {

AniMateExtension::~AniMateExtension() {
    if (aniMate) aniMate->Dispose();
}

void AniMateExtension::Execute() {
    if (!aniMate) return;
    aniMate->OnStart += [this] { onStarted.Invoke(); };
    aniMate->Start(false);
}

void AniMateExtension::Run(std::shared_ptr<AniMate> tween) {
    if (aniMate) aniMate->Dispose();
    aniMate = std::move(tween);
    aniMate->SetEase(ease);
    aniMate->OnComplete += [this] { onCompleted.Invoke(); };
    // Qualified to bypass virtual dispatch: a plain Execute() would reach the derived override,
    // which calls Run again without end.
    AniMateExtension::Execute();
}

void AniMateExtension::Reflect(TypeBuilder<AniMateExtension>& type) {
    type.Field("triggerState", &AniMateExtension::triggerState)
        .Field("duration", &AniMateExtension::duration)
        .Field("delay", &AniMateExtension::delay)
        .Field("ease", &AniMateExtension::ease)
        .Field("onStarted", &AniMateExtension::onStarted)
        .Field("onCompleted", &AniMateExtension::onCompleted);
}

}  // namespace Orvex
