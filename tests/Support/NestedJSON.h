#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvane::test {

// `depth` arrays, one inside the other, around `inner`: nestedArrays(2, "1") is "[[1]]", nestedArrays(0, "1")
// is "1".
inline std::string nestedArrays(std::size_t depth, std::string_view inner = "")
{
    std::string text;
    text.reserve(2 * depth + inner.size());
    text.append(depth, '[');
    text.append(inner);
    text.append(depth, ']');
    return text;
}

// The nesting depths every JSON reader is checked with: the deepest accepted, the first refused, and a
// hostile file.
struct NestingCase {
    std::size_t depth;
    bool accepted;
};
inline constexpr NestingCase kNestingCases[] = {{1, true}, {2, true}, {64, true}, {65, false}, {100'000, false}};

} // namespace qelvane::test
