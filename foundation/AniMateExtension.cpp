#include "foundation/AniMateExtension.h"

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
    AniMateExtension::Execute();
}

}  // namespace Orvex
