#include "Core/Util/SharedLibrary.h"

#include <dlfcn.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace qelvane {

const SharedLibrary* SharedLibrary::open(const std::string& soname, std::string* error)
{
    static std::mutex mutex;
    // Never destroyed, like the libraries: their functions may still run while the process exits.
    static auto& opened = *new std::map<std::string, std::unique_ptr<SharedLibrary>>;
    std::lock_guard lock(mutex);
    if (const auto found = opened.find(soname); found != opened.end())
        return found->second.get();
    // Local: its symbols never stand in for another library's of the same name.
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* reason = ::dlerror();
            *error = reason ? reason : soname + ": cannot be opened";
        }
        return nullptr;
    }
    auto& library = opened[soname];
    library.reset(new SharedLibrary(handle));
    return library.get();
}

void* SharedLibrary::symbol(const char* name) const { return ::dlsym(m_handle, name); }

bool SharedLibrary::isMappedIn(std::string_view maps, std::string_view soname)
{
    while (!maps.empty()) {
        const auto end = maps.find('\n');
        std::string_view line = maps.substr(0, end);
        maps.remove_prefix(end == std::string_view::npos ? maps.size() : end + 1);
        const auto slash = line.rfind('/');
        if (slash == std::string_view::npos)
            continue;
        const std::string_view file = line.substr(slash + 1);
        if (file.starts_with(soname) && (file.size() == soname.size() || file[soname.size()] == '.'))
            return true;
    }
    return false;
}

bool SharedLibrary::isMapped(std::string_view soname)
{
    std::ifstream in("/proc/self/maps");
    std::ostringstream maps;
    maps << in.rdbuf();
    return isMappedIn(maps.str(), soname);
}

} // namespace qelvane
