#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// Capacity of the file system mounted at a path (statvfs on a live machine, a table in tests).
class FileSystemSpace {
public:
    struct Space {
        uint64_t totalBytes = 0;
        uint64_t availableBytes = 0;  // what an unprivileged user may still write
    };

    virtual ~FileSystemSpace() = default;
    virtual std::optional<Space> space(const std::string& mountPoint) const = 0;

    // statvfs: blocks of f_frsize bytes, available = f_bavail (not f_bfree, which counts the blocks
    // reserved for root).
    static const FileSystemSpace& live();
};

} // namespace qelvane
