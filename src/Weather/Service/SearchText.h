#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvane {

// Unicode helpers shared by the place search and the search field's model (UTF-8 in and out).
namespace SearchText {

// Without white space and line breaks at both ends.
std::string trimmed(std::string_view text);
// User-perceived characters (grapheme clusters).
std::size_t characterCount(std::string_view text);
// Whether a letter (Unicode Alphabetic) at or above `codePoint` occurs.
bool hasLetterFrom(std::string_view text, char32_t codePoint);
// Lower-cased in the root locale.
std::string lowercased(std::string_view text);

} // namespace SearchText
} // namespace qelvane
