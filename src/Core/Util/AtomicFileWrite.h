#pragma once

#include <filesystem>
#include <span>
#include <system_error>

namespace qelvane {

// Replaces `file` with `bytes` through a temporary file in the same folder and a rename, so that a reader
// never finds a half-written file and a failed write leaves the earlier file as it was. Returns false
// when the file could not be written; the temporary file is then removed.
bool writeFileAtomically(const std::filesystem::path& file, std::span<const std::byte> bytes);
// The same, with what went wrong in `error` (cleared on success).
bool writeFileAtomically(const std::filesystem::path& file, std::span<const std::byte> bytes, std::error_code& error);

} // namespace qelvane
