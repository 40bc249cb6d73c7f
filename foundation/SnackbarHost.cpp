/*
 * Posts a queue resume to the main thread when the host stops.
 */
#include "foundation/SnackbarHost.h"

#include "engine/runtime/MainThread.h"
#include "foundation/Snackbar.h"

namespace Orvex {

void SnackbarHost::OnDisable() {
    MainThread::Post([] { Snackbar::Resume(); });
}

}  // namespace Orvex
