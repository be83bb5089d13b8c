/*
 * Answers file, folder and link queries on paths relative to a root. Each query first goes through
 * path, whose empty result marks a refused path and is then treated as missing. File contents are
 * read through KernelFile, and the line and integer readers build on one another. The filesystem
 * calls take an error code, so their failures come back as values instead of exceptions.
 */
#include "Metrics/Readers/Text/TextTree.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <system_error>

namespace qelvane {

TextTree::TextTree(std::filesystem::path root) : m_root(std::move(root)) {}

std::string TextTree::path(std::string_view relative) const
{
    if (relative.starts_with('/'))
        return {};
    std::string_view rest = relative;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..")
            return {};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    std::string full = m_root.string();
    if (!relative.empty()) {
        // A root that already ends in a slash, such as "/", gets no second one.
        if (!full.ends_with('/'))
            full += '/';
        full.append(relative);
    }
    return full;
}

std::optional<std::string> TextTree::read(std::string_view relative, KernelFile::Layout layout) const
{
    // The file is local, so its descriptor is closed on return; open hands out one that stays
    // usable between reads.
    KernelFile file(path(relative), layout);
    std::string text;
    if (!file.read(text))
        return std::nullopt;
    return text;
}

std::optional<std::string> TextTree::readText(std::string_view relative) const
{
    return read(relative, KernelFile::Layout::unknown);
}

std::optional<std::string> TextTree::readLine(std::string_view relative) const
{
    // The kernel's first read holds at least the first line whole, whatever the file's layout.
    const auto text = read(relative, KernelFile::Layout::whole);
    if (!text)
        return std::nullopt;
    const std::string_view whole(*text);
    // Without a line feed, find gives npos and substr takes the whole text. The result is copied
    // because the view ends with the local text.
    return std::string(trimmed(whole.substr(0, whole.find('\n'))));
}

std::optional<int64_t> TextTree::readInt64(std::string_view relative) const
{
    const auto line = readLine(relative);
    if (!line)
        return std::nullopt;
    // The entire trimmed line has to be a number, so "45 C" is absent.
    return TextScan::int64(*line);
}

bool TextTree::exists(std::string_view relative) const
{
    const std::string full = path(relative);
    std::error_code error;
    return !full.empty() && std::filesystem::exists(full, error);
}

bool TextTree::isDirectory(std::string_view relative) const
{
    const std::string full = path(relative);
    std::error_code error;
    return !full.empty() && std::filesystem::is_directory(full, error);
}

std::vector<std::string> TextTree::entries(std::string_view relative) const
{
    std::vector<std::string> names;
    const std::string full = path(relative);
    if (full.empty())
        return names;
    std::error_code error;
    std::filesystem::directory_iterator it(full, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    // A listing that fails halfway is dropped, so callers don't take a partial one for the full
    // folder.
    if (error)
        names.clear();
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> TextTree::linkTarget(std::string_view relative) const
{
    const std::string full = path(relative);
    if (full.empty())
        return std::nullopt;
    std::error_code error;
    const auto target = std::filesystem::read_symlink(full, error);
    if (error)
        return std::nullopt;
    return target.string();
}

std::optional<std::string> TextTree::resolvedPath(std::string_view relative) const
{
    const std::string full = path(relative);
    if (full.empty())
        return std::nullopt;
    std::error_code error;
    const std::string resolved = std::filesystem::canonical(full, error).string();
    if (error)
        return std::nullopt;
    // The root is made canonical as well, since it may itself be a link or a relative path and
    // would then not match the resolved text.
    const std::string root = std::filesystem::canonical(m_root, error).string();
    if (error)
        return std::nullopt;
    // For this root the prefix tested below would be "//", which no canonical path here starts
    // with.
    if (root == "/")
        return resolved;
    if (resolved == root)
        return std::string("/");
    // The added slash keeps "/sys2/a" from passing as below "/sys". With that root,
    // "/sys/devices/x" becomes "/devices/x".
    if (!resolved.starts_with(root + "/"))
        return std::nullopt;
    return resolved.substr(root.size());
}

KernelFile TextTree::open(std::string_view relative, KernelFile::Layout layout) const
{
    // Nothing is opened yet; the first read does that, so a missing file shows up there.
    return KernelFile(path(relative), layout);
}

} // namespace qelvane
