#include "Shop/Debug/ModeCheckingFileLayer.h"

#include <sys/stat.h>

namespace qelvane {

FileLayer::ReadResult ModeCheckingFileLayer::read(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR) == 0)
        return {ReadResult::Status::failed, {}, std::make_error_code(std::errc::permission_denied)};
    return m_real.read(path);
}

} // namespace qelvane
