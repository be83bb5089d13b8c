#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace qelvane::JSONParse {

// The deepest nesting of arrays and objects a document may have ("[]" is 1 deep). Nothing the app stores
// comes near it; a deeper document is damaged or hostile, and a deep tree would overflow the stack when it
// is copied or written out.
inline constexpr std::size_t kMaxDepth = 64;

// The one JSON reader of the app: one document, white space around it allowed, no comments. Absent when the
// text is not JSON or nests deeper than `maxDepth`. Reading stops at the first level too deep, so a hostile
// document costs neither stack nor memory.
std::optional<nlohmann::json> parse(std::string_view text, std::size_t maxDepth = kMaxDepth);

} // namespace qelvane::JSONParse
