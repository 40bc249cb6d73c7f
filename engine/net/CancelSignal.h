#pragma once
#include "engine/net/FileDescriptor.h"

// A one-shot wake-up that a waiting worker polls beside its socket, so closing a client
// ends its wait at once instead of at the time limit. Thread-safe.
class CancelSignal {
public:
    CancelSignal();
    // Wakes every poll on Fd(); stays raised.
    void Raise();
    bool Raised() const;
    // Readable once raised; -1 if the system gave no descriptor (then only Raised() tells).
    int Fd() const { return fd.Get(); }

private:
    FileDescriptor fd;
};
