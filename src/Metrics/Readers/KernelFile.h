#pragma once

#include <string>

namespace qelvane {

// One kernel text file (/proc, /sys) kept open between reads. Each read starts again at offset 0 with
// pread, so a hot file costs one system call per sample and no open/close. After a failed read the
// descriptor is dropped and the next read opens the file again (a device that went away and came back).
class KernelFile {
public:
    KernelFile() = default;
    explicit KernelFile(std::string path) : m_path(std::move(path)) {}
    ~KernelFile();
    KernelFile(KernelFile&& other) noexcept;
    KernelFile& operator=(KernelFile&& other) noexcept;
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;

    // Replaces `buffer` with the whole content of the file. The buffer's capacity is reused and only
    // grows (doubling) when the file is larger than it, so repeated reads of a file of steady size
    // allocate nothing. False, with `buffer` emptied, when the file cannot be opened or read.
    bool read(std::string& buffer);

    const std::string& path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }
    void close();

private:
    bool open();

    std::string m_path;
    int m_fd = -1;
};

} // namespace qelvane
