#include "Metrics/Readers/FileSystemSpace.h"

#include <sys/statvfs.h>

namespace qelvane {

namespace {
class LiveFileSystemSpace final : public FileSystemSpace {
public:
    std::optional<Space> space(const std::string& mountPoint) const override
    {
        struct statvfs info {};
        if (::statvfs(mountPoint.c_str(), &info) != 0)
            return std::nullopt;
        const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
        return Space{static_cast<uint64_t>(info.f_blocks) * unit, static_cast<uint64_t>(info.f_bavail) * unit};
    }
};
} // namespace

const FileSystemSpace& FileSystemSpace::live()
{
    static const LiveFileSystemSpace space;
    return space;
}

} // namespace qelvane
