#pragma once

#include "Metrics/Readers/Text/KernelFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Read access to a tree of small text files below a root folder: the kernel's /proc or /sys on a live
// machine, a canned copy of them in tests. Relative paths never leave the root: a path with a ".."
// component, or an absolute one, reads as missing. Every failure is an absent value or an empty list;
// nothing throws and nothing is logged here.
class TextTree {
public:
    explicit TextTree(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    // The absolute path of `relative` below the root; empty when `relative` would leave the root.
    std::string path(std::string_view relative) const;

    // The whole file, of any layout.
    std::optional<std::string> readText(std::string_view relative) const;
    // The first line with surrounding white space removed; absent when the file cannot be read. A file
    // holding only white space gives the empty text.
    std::optional<std::string> readLine(std::string_view relative) const;
    // The first line as a decimal integer (leading "+" or "-" allowed, trailing white space ignored).
    std::optional<int64_t> readInt64(std::string_view relative) const;

    bool exists(std::string_view relative) const;
    bool isDirectory(std::string_view relative) const;
    // The names in a folder, sorted by byte order, without "." and ".."; empty when it cannot be listed.
    std::vector<std::string> entries(std::string_view relative) const;
    // The target of a symbolic link as stored (often relative, "../../devices/..."), absent otherwise.
    std::optional<std::string> linkTarget(std::string_view relative) const;
    // The canonical path of `relative` with the root stripped off ("/devices/pci0000:00/..."), absent
    // when it does not exist or resolves outside the root.
    std::optional<std::string> resolvedPath(std::string_view relative) const;

    // A file kept open for repeated reads (hot counters read every sample), made as `layout` says.
    KernelFile open(std::string_view relative, KernelFile::Layout layout = KernelFile::Layout::whole) const;

private:
    std::optional<std::string> read(std::string_view relative, KernelFile::Layout layout) const;

    std::filesystem::path m_root;
};

// The /proc tree (default root "/proc").
class ProcFs : public TextTree {
public:
    explicit ProcFs(std::filesystem::path root = "/proc") : TextTree(std::move(root)) {}
};

// The /sys tree (default root "/sys").
class SysFs : public TextTree {
public:
    explicit SysFs(std::filesystem::path root = "/sys") : TextTree(std::move(root)) {}
};

// Both trees, as every reader takes them: the live machine, or a canned tree holding "proc" and "sys".
struct KernelTrees {
    ProcFs proc;
    SysFs sys;

    static KernelTrees live() { return {ProcFs(), SysFs()}; }
    static KernelTrees under(const std::filesystem::path& root) { return {ProcFs(root / "proc"), SysFs(root / "sys")}; }
};

} // namespace qelvane
