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
    std::error_code error;
    return writeFileAtomically(file, bytes, error);
}

bool writeFileAtomically(const std::filesystem::path& file, std::span<const std::byte> bytes, std::error_code& error)
{
    // The outputs are ordinary files that other tools read once: the mode a plain new file would get, and
    // no flush to the device for each of them.
    error = PosixFile::replaceFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   {.mode = static_cast<mode_t>(0666 & ~creationMask()), .flush = false});
    return !error;
}

} // namespace qelvane
