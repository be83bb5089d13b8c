#include "Shop/State/DistanceStats.h"

#include "Shop/State/ReadModelNumbers.h"
#include "Core/Util/Format.h"

namespace qelvane {

std::string DistanceStats::format(double meters)
{
    // Kilometres from 1000 m before rounding, so 999.6 m still reads "1000 m".
    if (meters < 1000)
        return std::to_string(ReadModelNumbers::rounded(meters)) + " m";
    return Format::fixed(meters / 1000, 1) + " km";
}

} // namespace qelvane
