#include "Mascot/Render/MascotFrameList.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

std::optional<std::size_t> MascotFrameList::frameIndex(double phase) const { return frameIndex(phase, size()); }

std::optional<std::size_t> MascotFrameList::frameIndex(double phase, std::size_t count)
{
    if (count == 0)
        return std::nullopt;
    if (!std::isfinite(phase))
        phase = 0;
    const double fraction = phase - std::floor(phase);
    // The fraction is in [0, 1); the product can still round up to count for a fraction just below 1.
    const auto index = static_cast<std::size_t>(std::max(0.0, fraction * static_cast<double>(count)));
    return std::min(count - 1, index);
}

const gfx::Image* MascotFrameList::frame(double phase) const
{
    const auto index = frameIndex(phase);
    return index ? &(*m_frames)[*index] : nullptr;
}

std::size_t MascotFrameList::byteCount() const
{
    const auto widthPx = static_cast<std::size_t>(std::max(0.0, std::trunc(m_pointSize.width * 2)));
    const auto heightPx = static_cast<std::size_t>(std::max(0.0, std::trunc(m_pointSize.height * 2)));
    return size() * widthPx * heightPx * 4;
}

} // namespace qelvane
