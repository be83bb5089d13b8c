#include "Core/Runtime/Date.h"

#include <ctime>

namespace qelvane {

Date Date::now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return fromUnixSeconds(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
}

} // namespace qelvane
