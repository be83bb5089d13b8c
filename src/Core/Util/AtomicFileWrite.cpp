#include "Core/Util/AtomicFileWrite.h"
#include "Core/Util/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane {
namespace {

// The process's file creation mask, read without changing it (umask() would, for every thread at once).
mode_t creationMask()
{
    static const mode_t mask = [] {
        std::FILE* status = std::fopen("/proc/self/status", "re");
        unsigned value = 022;
        if (status) {
            char line[128];
            while (std::fgets(line, sizeof line, status)) {
                if (std::sscanf(line, "Umask: %o", &value) == 1)
                    break;
            }
            std::fclose(status);
        }
        return static_cast<mode_t>(value & 0777);
    }();
    return mask;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::span<const std::byte> bytes)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The outputs are ordinary files that other tools read: the mode a plain new file would get.
    PosixFile::UniqueFile temporary =
        PosixFile::createUniqueFile(folder / ("." + file.filename().string() + ".tmp"), 0666 & ~creationMask());
    if (temporary.error)
        return false;
    const bool written = !PosixFile::writeAll(temporary.fd.get(),
                                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const bool closed = !temporary.fd.close();
    if (!written || !closed || ::rename(temporary.path.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.path.c_str());
        return false;
    }
    return true;
}

} // namespace qelvane
