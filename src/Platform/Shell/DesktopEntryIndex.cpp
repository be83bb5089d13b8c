#include "Platform/Shell/DesktopEntryIndex.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Core/Util/PosixFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unordered_set>

namespace qelvane::gfx {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string fileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The words of an Exec line, with double quotes and backslash escapes taken off.
std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            any = true;
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                out.push_back(std::move(word));
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        out.push_back(std::move(word));
    return out;
}

// Launchers whose name says nothing about the program they start.
bool isLauncher(const std::string& name)
{
    static const std::unordered_set<std::string> launchers{
        "sh", "bash", "dash", "zsh", "python", "python3", "perl", "flatpak", "snap", "xdg-open", "gtk-launch"};
    return launchers.contains(name);
}

// The program an Exec line starts: after `env` and its NAME=value settings; none for a launcher.
std::optional<std::string> execProgram(std::string_view line)
{
    const std::vector<std::string> w = words(line);
    std::size_t i = 0;
    if (i < w.size() && fileName(w[i]) == "env") {
        ++i;
        while (i < w.size() && (w[i].starts_with('-') || w[i].find('=') != std::string::npos))
            ++i;
    }
    if (i >= w.size() || w[i].empty() || w[i].starts_with('%'))
        return std::nullopt;
    std::string name = fileName(w[i]);
    if (name.empty() || isLauncher(name))
        return std::nullopt;
    return name;
}

} // namespace

std::vector<std::string> DesktopEntryIndex::applicationFolders()
{
    std::vector<std::string> folders;
    const XdgBaseDirectories& xdg = XdgBaseDirectories::process();
    if (const auto data = xdg.dataHome())
        folders.push_back((*data / "applications").string());
    for (const auto& dir : xdg.dataDirs())
        folders.push_back((dir / "applications").string());
    return folders;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::parse(std::string_view text)
{
    Entry entry;
    bool inGroup = false, application = false;
    std::istringstream stream{std::string(text)};
    for (std::string raw; std::getline(stream, raw);) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup)
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (key == "Type")
            application = value == "Application";
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "Hidden")
            entry.hidden = value == "true";
        else if (key == "StartupWMClass")
            entry.wmClass = value;
        else if (key == "TryExec" && !value.empty())
            entry.programs.push_back(fileName(value));
        else if (key == "Exec")
            if (auto program = execProgram(value))
                entry.programs.insert(entry.programs.begin(), std::move(*program));
    }
    if (entry.hidden)
        return entry;
    if (!application || entry.icon.empty())
        return std::nullopt;
    return entry;
}

DesktopEntryIndex::DesktopEntryIndex(const std::vector<std::string>& folders)
{
    std::unordered_set<std::string> seen; // desktop entry ids
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".desktop" && it->is_regular_file(ec))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // The id is the path below the folder with '/' turned into '-'.
            std::string id = file.lexically_relative(folder).generic_string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.insert(id).second)
                continue;
            // Entries are small; a FIFO or a huge file in an applications folder is skipped, never waited on.
            const PosixFile::ReadResult read = PosixFile::readRegular(file, 1 << 20, PosixFile::Links::follow);
            if (read.status != PosixFile::ReadResult::Status::ok)
                continue;
            const std::optional<Entry> entry = parse(read.bytes);
            if (!entry || entry->hidden)
                continue;
            ++m_entries;
            for (const std::string& program : entry->programs)
                m_byProgram.try_emplace(program, entry->icon);
            if (!entry->wmClass.empty())
                m_byWmClass.try_emplace(lower(entry->wmClass), entry->icon);
        }
    }
}

std::optional<std::string> DesktopEntryIndex::iconFor(std::string_view path) const
{
    const std::string name = fileName(path);
    if (name.empty())
        return std::nullopt;
    if (const auto it = m_byProgram.find(name); it != m_byProgram.end())
        return it->second;
    if (const auto it = m_byWmClass.find(lower(name)); it != m_byWmClass.end())
        return it->second;
    return std::nullopt;
}

} // namespace qelvane::gfx
