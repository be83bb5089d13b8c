#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qelvane::gfx {

// The desktop's application entries (freedesktop .desktop files), read once and indexed by what a
// running program can be matched with: the file names of the programs their Exec and TryExec lines
// start, and their StartupWMClass.
class DesktopEntryIndex {
public:
    // What the index keeps of one entry.
    struct Entry {
        std::string icon;
        std::vector<std::string> programs; // file names of Exec's program (when it names one) and TryExec
        std::string wmClass;
        bool hidden = false; // deleted by the user: it still hides entries of the same id further on
    };

    // The application folders in the order they take precedence: $XDG_DATA_HOME/applications (by default
    // ~/.local/share/applications), then those of $XDG_DATA_DIRS (by default /usr/local/share and
    // /usr/share).
    static std::vector<std::string> applicationFolders();

    // Reads every entry below the folders (subfolders included); an entry id found earlier hides the
    // same id later on. Unreadable folders and files are skipped.
    explicit DesktopEntryIndex(const std::vector<std::string>& folders);

    // The icon named by the entry of the program at `path`: matched by its file name against the
    // entries' programs, else against their StartupWMClass ignoring case. None without a match.
    std::optional<std::string> iconFor(std::string_view path) const;
    std::size_t size() const { return m_entries; }

    // One entry's text: none unless its [Desktop Entry] group is an application with an icon.
    static std::optional<Entry> parse(std::string_view text);

private:
    std::unordered_map<std::string, std::string> m_byProgram;
    std::unordered_map<std::string, std::string> m_byWmClass;
    std::size_t m_entries = 0;
};

} // namespace qelvane::gfx
