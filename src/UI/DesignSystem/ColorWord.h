#pragma once

#include "Core/Util/RGBAColor.h"

#include <cstdint>

namespace qelvane {

// A colour written as a 32-bit word: red in bits 16 to 23, green in 8 to 15, blue in 0 to 7, each byte
// divided by 255. The top byte is ignored.
constexpr RGBAColor colorFromWord(std::uint32_t word, double alpha = 1)
{
    return {((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0, alpha};
}

} // namespace qelvane
