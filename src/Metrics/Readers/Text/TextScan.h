#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qelvane {

// Allocation-free scanning of kernel text: lines, white-space separated fields and numbers. Every
// parser returns absent on text it does not fully understand instead of guessing.
namespace TextScan {

// Cuts the first line off `text` (without its "\n") into `line`; false once `text` is empty. A last
// line without a final line feed is still returned.
bool nextLine(std::string_view& text, std::string_view& line);

// Cuts the next white-space separated field off `text`; false when none is left.
bool nextField(std::string_view& text, std::string_view& field);

// Splits `line` at runs of spaces and tabs into `out`, up to its size; returns how many fields the line
// has in all (which may be more than were stored).
size_t fields(std::string_view line, std::span<std::string_view> out);

// Whole decimal numbers; absent for empty text, signs where not allowed, other characters or overflow.
std::optional<uint64_t> uint64(std::string_view text);
std::optional<int64_t> int64(std::string_view text);
std::optional<double> real(std::string_view text);

// A kernel CPU list such as "0-3,8,10-11" (surrounding white space allowed) as ascending CPU numbers;
// empty text gives an empty list, malformed text absent.
std::optional<std::vector<int>> cpuList(std::string_view text);

} // namespace TextScan

} // namespace qelvane
