#include "Core/Util/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qelvane::HomeFolder {

std::optional<std::string> processEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> find(const EnvironmentLookup& environment)
{
    if (const auto home = environment("HOME"); home && !home->empty() && (*home)[0] == '/')
        return std::filesystem::path(*home);
    // No usable HOME: ask the password database, growing the buffer while the entry does not fit.
    std::vector<char> buffer(16384);
    while (true) {
        passwd entry{};
        passwd* result = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == 0 && result && result->pw_dir && result->pw_dir[0] == '/')
            return std::filesystem::path(result->pw_dir);
        return std::nullopt;
    }
}

} // namespace qelvane::HomeFolder
