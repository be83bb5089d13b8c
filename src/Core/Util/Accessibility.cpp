#include "Core/Util/Accessibility.h"

#include <cstdlib>

namespace qelvane::Accessibility {

bool forceReduceMotion()
{
    static const bool value = std::getenv("QELVANE_QA_REDUCE_MOTION") != nullptr;
    return value;
}

} // namespace qelvane::Accessibility
