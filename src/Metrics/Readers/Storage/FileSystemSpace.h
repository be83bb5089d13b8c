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
        uint64_t availableBytes = 0; // what an unprivileged user may still write
    };

    enum class Reach { local, network };

    virtual ~FileSystemSpace() = default;
    virtual std::optional<Space> space(const std::string& mountPoint, Reach reach) const = 0;

    // statvfs: blocks of f_frsize bytes, available = f_bavail (not f_bfree, which counts the blocks
    // reserved for root). A network share whose server is gone can block statvfs for minutes, which
    // would stall every reading of the sampling worker: such a share is asked on a thread of its own,
    // counts as absent when it does not answer within half a second, and is not asked again until
    // that call has returned.
    static const FileSystemSpace& live();
};

} // namespace qelvane
