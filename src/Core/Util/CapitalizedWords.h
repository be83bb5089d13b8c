#pragma once

#include <string>
#include <string_view>

namespace qelvane {

// "goldenCat" -> "Goldencat", "space cat" -> "Space Cat": each word's first letter upper-case, the others
// lower-case. ASCII letters only; other bytes pass through unchanged.
std::string capitalizedWords(std::string_view text);

} // namespace qelvane
