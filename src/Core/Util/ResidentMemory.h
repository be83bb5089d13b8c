#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How much memory this process holds, from /proc/self/status and /proc/self/smaps_rollup.
namespace qelvane::ResidentMemory {

// The number of a "Key:   1234 kB" line of a status text (kB, or a plain count for keys such as
// "voluntary_ctxt_switches"); absent when the key is missing or its value is no number.
std::optional<double> statusKB(std::string_view status, std::string_view key);

// The text of /proc/self/status; empty when unreadable.
std::string selfStatus();

// The resident size (VmRSS) in bytes; absent when unreadable or zero.
std::optional<std::uint64_t> selfBytes();

// The physical footprint of a smaps_rollup text in bytes: the pages only this process holds (private clean
// and dirty) plus what it has swapped out. Shared pages, which the resident size counts for every process
// that maps them, are left out. Absent when the private lines are missing.
std::optional<std::uint64_t> footprintBytes(std::string_view smapsRollup);
// This process's physical footprint (Linux 4.14 and later); absent when unreadable.
std::optional<std::uint64_t> selfFootprintBytes();

} // namespace qelvane::ResidentMemory
