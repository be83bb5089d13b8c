#pragma once

#include <string>
#include <string_view>

namespace qelvane {

// A shared library opened when it is first needed instead of linked, so a process that never needs it never
// maps it (nor the libraries it pulls in). Opened libraries stay open for the life of the process.
class SharedLibrary {
public:
    // The library of that file name, opened once per process and name; nullptr when it cannot be opened
    // (not installed, say), with the loader's reason in `error`. A failed name is tried again next time.
    static const SharedLibrary* open(const std::string& soname, std::string* error = nullptr);

    // The address of `name`; nullptr when the library has no such symbol.
    void* symbol(const char* name) const;

    // Points `function` at the symbol `name`; false when it is missing.
    template<class Function>
    bool bind(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

    // Whether a file of that name ("libcurl.so.4", or a longer version of it) is mapped into this process,
    // from /proc/self/maps: whoever loaded it.
    static bool isMapped(std::string_view soname);
    // The same test on a maps text. Pure.
    static bool isMappedIn(std::string_view maps, std::string_view soname);

private:
    explicit SharedLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};

} // namespace qelvane
