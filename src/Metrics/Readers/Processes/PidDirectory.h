#pragma once

#include <cstdint>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The process folders of /proc (or a canned copy), for readers that visit every process each pass. The
// root folder stays open and each file is opened relative to it, which spares the kernel a path walk
// from "/" per file. Per-process files are not kept open: one machine can run thousands of processes,
// more than a process may hold descriptors.
class PidDirectory {
public:
    explicit PidDirectory(std::filesystem::path root);
    ~PidDirectory();
    PidDirectory(const PidDirectory&) = delete;
    PidDirectory& operator=(const PidDirectory&) = delete;

    // Replaces `pids` with the numeric entries, ascending. False (and no pids) when the root cannot be
    // listed.
    bool list(std::vector<int32_t>& pids);

    enum class Read {
        ok,
        gone, // the process (or the file) no longer exists
        unreadable, // it exists, but we may not read it (another user's process under hidepid)
    };
    // Replaces `buffer` with the content of `<pid>/<file>`, reusing its capacity.
    Read read(int32_t pid, const char* file, std::string& buffer) const;
    // The target of the link `<pid>/<file>` ("exe"); absent when it cannot be read.
    std::optional<std::string> link(int32_t pid, const char* file) const;
    // The owner of the folder `<pid>`: the process's effective uid, readable even where its files are not.
    std::optional<uint32_t> folderOwner(int32_t pid) const;

    const std::filesystem::path& root() const { return m_root; }

private:
    bool ensureOpen();

    std::filesystem::path m_root;
    DIR* m_dir = nullptr;
};

} // namespace qelvane
