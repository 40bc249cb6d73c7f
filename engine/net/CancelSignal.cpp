#include "engine/net/CancelSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

CancelSignal::CancelSignal() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void CancelSignal::Raise() {
    if (!fd) return;
    const std::uint64_t one = 1;
    // A full counter (impossible with one raise) would only mean it is already readable.
    [[maybe_unused]] const auto written = ::write(fd.Get(), &one, sizeof one);
}

bool CancelSignal::Raised() const {
    if (!fd) return false;
    pollfd p{fd.Get(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}
