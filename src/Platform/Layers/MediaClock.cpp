#include "Platform/Layers/MediaClock.h"

#include "Core/Runtime/Clocks.h"

namespace qelvane::layers {

double SystemMediaClock::now() const
{
    return secondsFromDuration(Clocks::monotonicNow());
}

} // namespace qelvane::layers
