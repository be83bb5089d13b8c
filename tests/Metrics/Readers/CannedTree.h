#pragma once

#include "Metrics/Readers/Text/TextTree.h"
#include "Support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace qelvane::test {

// A throw-away folder standing in for a machine's /proc and /sys (below "proc" and "sys"), removed
// when the test ends. Files are rewritten in place, as the kernel does, so descriptors kept open by a
// reader see the new content.
class CannedTree {
public:
    const std::filesystem::path& root() const { return m_folder.path(); }
    KernelTrees trees() const { return KernelTrees::under(root()); }

    void write(std::string_view relative, std::string_view content) const
    {
        const auto path = root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    void remove(std::string_view relative) const
    {
        std::error_code error;
        std::filesystem::remove_all(root() / relative, error);
    }
    // A folder where a file is expected: opening works, reading fails, even for root (which ignores
    // file modes, and tests may run as root).
    void makeUnreadable(std::string_view relative) const
    {
        remove(relative);
        std::filesystem::create_directories(root() / relative);
    }
    void link(std::string_view relative, std::string_view target) const
    {
        const auto path = root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(target, path);
    }
    void mkdir(std::string_view relative) const { std::filesystem::create_directories(root() / relative); }

private:
    TempFolder m_folder{"qelvane-readers"};
};

} // namespace qelvane::test
