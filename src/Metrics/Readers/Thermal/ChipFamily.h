#pragma once

#include "Core/Util/RawEnum.h"

#include <optional>
#include <string>

namespace qelvane {

// The processor generation whose controller key table applies; the raw text is what diagnostics report.
enum class ChipFamily { m1, m2, m3, m4, intel, unknown };

template<>
struct EnumRawValues<ChipFamily> {
    static constexpr std::array<std::string_view, 6> values{"m1", "m2", "m3", "m4", "intel", "unknown"};
};

// The family named by a CPU brand text: "Intel" anywhere, else the first of M1 to M4 standing as a word
// of its own ("Apple M2 Max"), else unknown (also for no brand).
ChipFamily detectChipFamily(const std::optional<std::string>& brand);

} // namespace qelvane
