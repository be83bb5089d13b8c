#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qelvane {

// The per-user install: one folder per version under a root (~/.local/opt/qelvane), and "current", a
// relative symbolic link to the one that runs. New versions are unpacked into a hidden staging folder and
// renamed into place, and "current" is replaced by renaming a fresh link over it, so a crash at any moment
// leaves either the old or the new version in force, never half of one.
class VersionFolders {
public:
    static constexpr const char* kCurrent = "current";
    // The program's launcher inside a version folder.
    static constexpr const char* kLauncher = "qelvane";
    // The mark the packaging leaves in the per-user archive's folder, and so in every version folder.
    static constexpr const char* kArchiveMark = "share/qelvane/per-user-archive";

    explicit VersionFolders(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path folder(std::string_view version) const { return m_root / version; }
    std::filesystem::path currentLauncher() const { return m_root / kCurrent / kLauncher; }

    // A version makes a folder name only when it is plain: digits, letters, ".", "-", "+" and "_", starting
    // with a letter or digit, at most 64 characters. Anything else (a "/", "..") could name another folder.
    static bool isPlainVersion(std::string_view version);

    // A new, empty, private staging folder under the root, which is created if missing.
    std::optional<std::filesystem::path> makeStaging(std::error_code& error) const;
    // A staging folder, or a leftover from an interrupted run, removed with its content.
    static void discard(const std::filesystem::path& path);
    // Staging folders that an interrupted run left behind.
    void removeLeftovers() const;

    // Renames `payload` (a folder inside a staging folder) to the version's folder. A folder of that
    // version that "current" does not point at is replaced; the running version's folder is never touched.
    std::error_code commit(const std::filesystem::path& payload, std::string_view version) const;

    // Points "current" at the version's folder by renaming a new link over the old one.
    std::error_code pointCurrentAt(std::string_view version) const;
    // The version "current" points at, when it is a link to a folder under the root.
    std::optional<std::string> currentVersion() const;

    // Once the version "current" points at runs as `running`: removes the version folders older than the one
    // before it, which stays as a way back; newer ones stay too. Only version folders of ours count (a plain
    // version name, the launcher and the archive's mark inside, no link), and links are never followed, in
    // the root or below. Nothing happens unless "current" points at such a folder of `running`. The
    // versions removed, newest first.
    std::vector<std::string> removeOldVersions(std::string_view running) const;

private:
    std::filesystem::path m_root;
};

} // namespace qelvane
