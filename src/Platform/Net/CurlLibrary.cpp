#include "Platform/Net/CurlLibrary.h"

#include "Core/Util/SharedLibrary.h"

#include <map>
#include <memory>
#include <mutex>

namespace qelvane {

const CurlLibrary* CurlLibrary::load(const std::string& soname, std::string* error)
{
    static std::mutex mutex;
    // Never destroyed: a worker may still finish a transfer while the process exits.
    static auto& loaded = *new std::map<std::string, std::unique_ptr<CurlLibrary>>;
    std::lock_guard lock(mutex);
    if (const auto found = loaded.find(soname); found != loaded.end())
        return found->second.get();
    const SharedLibrary* library = SharedLibrary::open(soname, error);
    if (!library)
        return nullptr;
    auto curl = std::make_unique<CurlLibrary>();
    decltype(&::curl_global_init) globalInit = nullptr;
    const bool complete = library->bind(globalInit, "curl_global_init") &&
        library->bind(curl->easy_init, "curl_easy_init") && library->bind(curl->easy_setopt, "curl_easy_setopt") &&
        library->bind(curl->easy_getinfo, "curl_easy_getinfo") &&
        library->bind(curl->easy_perform, "curl_easy_perform") &&
        library->bind(curl->easy_cleanup, "curl_easy_cleanup") &&
        library->bind(curl->easy_strerror, "curl_easy_strerror") &&
        library->bind(curl->multi_init, "curl_multi_init") &&
        library->bind(curl->multi_add_handle, "curl_multi_add_handle") &&
        library->bind(curl->multi_remove_handle, "curl_multi_remove_handle") &&
        library->bind(curl->multi_perform, "curl_multi_perform") &&
        library->bind(curl->multi_info_read, "curl_multi_info_read") &&
        library->bind(curl->multi_poll, "curl_multi_poll") && library->bind(curl->multi_wakeup, "curl_multi_wakeup") &&
        library->bind(curl->multi_cleanup, "curl_multi_cleanup");
    if (!complete) {
        if (error)
            *error = soname + " lacks a function this program calls";
        return nullptr;
    }
    // Reads the TLS library's configuration and tables: about 2 MB of its pages.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (error)
            *error = soname + " could not set itself up";
        return nullptr;
    }
    return (loaded[soname] = std::move(curl)).get();
}

} // namespace qelvane
