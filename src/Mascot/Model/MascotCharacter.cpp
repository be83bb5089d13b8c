#include "Mascot/Model/MascotCharacter.h"

#include <algorithm>

namespace qelvane {

std::uint8_t MascotCharacter::drawBand(std::uint8_t band, MascotMood mood) const
{
    if (isResting(mood))
        return 0;
    const std::size_t count = std::min<std::size_t>(loadBands().size(), 255);
    return static_cast<std::uint8_t>(std::min<std::size_t>(band, count));
}

} // namespace qelvane
