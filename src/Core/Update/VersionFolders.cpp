#include "Core/Update/VersionFolders.h"

#include "Core/Update/UpdateFeed.h"
#include "Core/Util/PosixFile.h"

#include <algorithm>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace qelvane {

namespace {

constexpr std::string_view kStagingPrefix = ".staging-";
constexpr std::string_view kLinkPrefix = ".current-"; // new links of earlier versions
constexpr std::string_view kNewLinkPrefix = "current.tmp-"; // PosixFile::replaceLink's, after "current"

std::string randomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::string suffix;
    for (int i = 0; i < 10; ++i)
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

bool isPlainFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

// A version folder that the move or an update made: a real folder, the launcher and the archive's mark in it.
bool isVersionFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    return VersionFolders::isPlainVersion(folder.filename().string()) &&
        std::filesystem::symlink_status(folder, error).type() == std::filesystem::file_type::directory &&
        isPlainFile(folder / VersionFolders::kLauncher) && isPlainFile(folder / VersionFolders::kArchiveMark);
}

} // namespace

bool VersionFolders::isPlainVersion(std::string_view version)
{
    if (version.empty() || version.size() > 64 || !std::isalnum(static_cast<unsigned char>(version.front())))
        return false;
    for (const char c : version)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != '_')
            return false;
    return version != kCurrent;
}

std::optional<std::filesystem::path> VersionFolders::makeStaging(std::error_code& error) const
{
    std::filesystem::create_directories(m_root, error);
    if (error)
        return std::nullopt;
    std::string pattern = (m_root / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

void VersionFolders::discard(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void VersionFolders::removeLeftovers() const
{
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(m_root, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kStagingPrefix, 0) == 0 || name.rfind(kLinkPrefix, 0) == 0 || name.rfind(kNewLinkPrefix, 0) == 0)
            discard(it->path());
    }
}

std::error_code VersionFolders::commit(const std::filesystem::path& payload, std::string_view version) const
{
    if (!isPlainVersion(version))
        return std::make_error_code(std::errc::invalid_argument);
    const auto target = folder(version);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        if (currentVersion() == version)
            return std::make_error_code(std::errc::file_exists);
        // Moved aside first, so the name is free at once and nothing of the old folder stays under it.
        const auto aside = m_root / (std::string(kStagingPrefix) + "old-" + randomSuffix());
        std::filesystem::rename(target, aside, error);
        if (error)
            return error;
        discard(aside);
    }
    std::filesystem::rename(payload, target, error);
    return error;
}

std::error_code VersionFolders::pointCurrentAt(std::string_view version) const
{
    if (!isPlainVersion(version))
        return std::make_error_code(std::errc::invalid_argument);
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder(version), error)))
        return std::make_error_code(std::errc::no_such_file_or_directory);
    // A new link renamed over the old one: rename(2) over an existing link replaces it in one step.
    return PosixFile::replaceLink(m_root / kCurrent, std::string(version));
}

std::optional<std::string> VersionFolders::currentVersion() const
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(m_root / kCurrent, error);
    if (error)
        return std::nullopt;
    const std::string name = target.string();
    if (!isPlainVersion(name))
        return std::nullopt;
    return name;
}

std::vector<std::string> VersionFolders::removeOldVersions(std::string_view running) const
{
    const auto current = currentVersion();
    if (!current || *current != running || !isVersionFolder(folder(*current)))
        return {};
    std::vector<std::string> older;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(m_root, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isVersionFolder(it->path()) && UpdateFeed::compareVersions(name, *current) < 0)
            older.push_back(name);
    }
    if (error || older.empty())
        return {};
    const auto newestFirst = [](const std::string& a, const std::string& b) {
        return UpdateFeed::compareVersions(a, b) > 0;
    };
    std::sort(older.begin(), older.end(), newestFirst);
    // The one before the current, and any that counts as the same version, stay.
    const std::string previous = older.front();
    std::vector<std::string> removed;
    for (const auto& name : older) {
        if (UpdateFeed::compareVersions(name, previous) == 0)
            continue;
        // Renamed aside first: the rename takes the entry itself, and an interrupted removal leaves only a
        // staging leftover, which the next start clears.
        const auto aside = m_root / (std::string(kStagingPrefix) + "old-" + randomSuffix());
        std::error_code renamed;
        std::filesystem::rename(folder(name), aside, renamed);
        if (renamed)
            continue;
        discard(aside);
        removed.push_back(name);
    }
    return removed;
}

} // namespace qelvane
