#include "Core/Util/SeededRandom.h"

namespace qelvane {

std::uint64_t SeededRandom::below(std::uint64_t n)
{
    // Lemire's method: the high half of next() * n, redrawn while the low half falls in the biased zone.
    auto product = static_cast<unsigned __int128>(next()) * n;
    auto low = static_cast<std::uint64_t>(product);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n; // (2^64 - n) mod n
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

} // namespace qelvane
