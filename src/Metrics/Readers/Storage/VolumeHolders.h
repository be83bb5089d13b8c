#pragma once

#include "Metrics/Readers/Text/TextTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Who keeps a mounted volume busy: the processes with an open file, a working folder, a root or a mapped
// file under its mount point, found in /proc (as far as this user may look).
namespace VolumeHolders {

// `path` is the mount point itself or lies below it ("/media/a/b" is under "/media/a", "/media/ab" is not).
bool isUnder(std::string_view path, std::string_view mountPoint);

// The lowest process id other than `self` that holds something under `mountPoint`.
std::optional<int> firstHolder(const ProcFs& proc, std::string_view mountPoint, int self);

// A process's name for a sentence: its program's display title, else its command name; none when the
// process is gone.
std::optional<std::string> processName(const ProcFs& proc, int pid);

} // namespace VolumeHolders
} // namespace qelvane
