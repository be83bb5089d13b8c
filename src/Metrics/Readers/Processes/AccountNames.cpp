#include "Metrics/Readers/Processes/AccountNames.h"

#include <cerrno>
#include <pwd.h>
#include <vector>

namespace qelvane::AccountNames {

std::optional<std::string> lookUp(uint32_t uid)
{
    // Records with long fields (a directory service's gecos) need more than the usual kilobyte.
    for (size_t size = 1024; size <= 65536; size *= 4) {
        std::vector<char> buffer(size);
        passwd record{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(static_cast<uid_t>(uid), &record, buffer.data(), buffer.size(), &found);
        if (error == ERANGE)
            continue;
        if (error != 0 || !found || !found->pw_name)
            return std::nullopt;
        return std::string(found->pw_name);
    }
    return std::nullopt;
}

} // namespace qelvane::AccountNames
