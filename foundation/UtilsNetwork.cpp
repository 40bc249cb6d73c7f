/*
 * Counts every reachability state other than NotReachable as connected.
 */
#include "engine/services/Reachability.h"
#include "foundation/Utils.h"

namespace Orvex {

bool Utils::IsConnectedToInternet() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}

}  // namespace Orvex
