#include "Core/Util/RasterLock.h"

#include <mutex>

namespace qelvane {

namespace {
// Deliberately not recursive: re-entry on one thread is counted in t_depth instead.
std::mutex& rasterMutex()
{
    static std::mutex mutex;
    return mutex;
}
thread_local int t_depth = 0;
} // namespace

RasterLock::Section::Section()
{
    if (t_depth < 1)
        rasterMutex().lock();
    ++t_depth;
}

RasterLock::Section::~Section()
{
    if (--t_depth == 0)
        rasterMutex().unlock();
}

int RasterLock::depth() { return t_depth; }

} // namespace qelvane
