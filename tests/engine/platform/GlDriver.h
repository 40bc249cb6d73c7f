#pragma once
#include <dlfcn.h>

// Mesa loads its software driver with dlopen and unloads it when the display closes, so the leak
// checker can no longer name the driver's allocations left at exit, and the suppressions file
// cannot match them. Keeping the driver mapped until exit lets it.
inline void KeepGlDriverMapped() {
    static const bool kept = [] {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE) != nullptr) return true;
        return false;
    }();
    (void)kept;
}
