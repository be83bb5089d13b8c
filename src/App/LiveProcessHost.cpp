#include "App/LiveProcessHost.h"

#include "Core/Util/HomeFolder.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace qelvane {

std::optional<std::string> LiveProcessHost::environment(const std::string& name) const
{
    return HomeFolder::processEnvironment(name.c_str());
}

void LiveProcessHost::setEnvironment(const std::string& name, const std::string& value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

void LiveProcessHost::unsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

int LiveProcessHost::parentProcessId() const { return static_cast<int>(::getppid()); }

std::optional<std::filesystem::path> LiveProcessHost::executablePath() const
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty())
        return std::nullopt;
    return path;
}

void LiveProcessHost::replaceImage(const std::filesystem::path& executable, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(executable.c_str(), argv.data());
}

} // namespace qelvane
