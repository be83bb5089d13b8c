#pragma once

#include <string>

namespace qelvane {

// One kernel text file (/proc, /sys) kept open between reads. Each read starts again at offset 0 with
// pread, so a hot file costs one system call per sample and no open/close. After a failed read the
// descriptor is dropped and the next read opens the file again (a device that went away and came back).
class KernelFile {
public:
    // How the kernel hands out a file's text, which says whether a read that left room in the buffer
    // reached the end. Reading on to be sure would cost a second system call per file and sample.
    enum class Layout {
        // Made whole for every read (sysfs attributes, /proc/stat, meminfo, loadavg, a process's stat),
        // and regular files: a read that leaves room got the rest of the file.
        whole,
        // Lines of under 512 bytes made one at a time (diskstats, net/dev, net/route), as many per read
        // as fit the kernel's buffer of at least a page: a short read is the end only when that buffer
        // still had room for another line.
        shortLines,
        // Anything else (mountinfo, cpuinfo, files of unknown make): read until a read returns nothing.
        unknown,
    };

    KernelFile() = default;
    explicit KernelFile(std::string path, Layout layout = Layout::whole) : m_path(std::move(path)), m_layout(layout) {}
    ~KernelFile();
    KernelFile(KernelFile&& other) noexcept;
    KernelFile& operator=(KernelFile&& other) noexcept;
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;

    // Replaces `buffer` with the whole content of the file. The buffer's capacity is reused and only
    // grows (doubling) when a read fills it, so repeated reads of a file of steady size allocate
    // nothing. False, with `buffer` emptied, when the file cannot be opened or read.
    bool read(std::string& buffer);

    // The same for a descriptor held elsewhere, from offset 0: 0, or the errno of the failed read
    // (with `buffer` emptied).
    static int readAll(int fd, std::string& buffer, Layout layout);

    const std::string& path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }
    void close();

private:
    bool open();

    std::string m_path;
    Layout m_layout = Layout::whole;
    int m_fd = -1;
};

} // namespace qelvane
