#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace qelvane {

// Folds the fields of a value record into one hash, in the order they are added. Numbers hash by value
// with -0 and 0 alike, so records that compare equal hash alike.
class PoseHash {
public:
    void add(double value) { mix(std::hash<double>{}(value == 0 ? 0.0 : value)); }
    void add(int value) { mix(std::hash<int>{}(value)); }
    // A hash computed elsewhere (of a text, say).
    void addHash(std::size_t h) { mix(h); }
    void add(std::span<const double> values)
    {
        mix(values.size());
        for (double value : values)
            add(value);
    }
    std::size_t value() const { return m_seed; }

private:
    void mix(std::size_t h) { m_seed ^= h + 0x9e3779b97f4a7c15ULL + (m_seed << 6) + (m_seed >> 2); }

    std::size_t m_seed = 0;
};

} // namespace qelvane
