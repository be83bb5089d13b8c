#pragma once

#include <cstdint>
#include <string_view>

namespace qelvane {

// The 64-bit FNV-1a hash of a text's UTF-8 bytes: the same value in every process and on every run,
// unlike std::hash. Seeds anything that must look random yet repeat (stage glitter, fixtures).
constexpr std::uint64_t hashValueStable(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace qelvane
