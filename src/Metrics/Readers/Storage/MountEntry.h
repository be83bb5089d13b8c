#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// One line of /proc/self/mountinfo (see proc(5)), with the octal escapes (\040 for a space) undone.
struct MountEntry {
    std::string device; // "major:minor"
    std::string root; // the folder of the file system mounted here ("/" unless a bind mount or subvolume)
    std::string mountPoint;
    std::vector<std::string> options; // per-mount options ("ro", "nosuid", ...)
    std::string fsType;
    std::string source; // "/dev/nvme0n1p2", "server:/export", "tmpfs", ...
    std::vector<std::string> superOptions;

    bool isReadOnly() const;

    // The lines that parse; malformed ones are skipped.
    static std::vector<MountEntry> parseAll(std::string_view text);
    static std::string unescape(std::string_view text);
};

// The fields of one line of /proc/self/mountinfo as they stand in the text, escapes and all: enough to
// pass over a mount before anything is copied.
struct MountLine {
    std::string_view device;
    std::string_view root;
    std::string_view mountPoint;
    std::string_view options;
    std::string_view fsType;
    std::string_view source;
    std::string_view superOptions; // empty when the line has none

    // Cuts lines off `text` up to and including the next well-formed one, which goes into `line`;
    // false once none is left.
    static bool next(std::string_view& text, MountLine& line);
    MountEntry entry() const;
};

} // namespace qelvane
