#include "Core/Update/VersionFolders.h"

#include "Core/Util/PosixFile.h"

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

} // namespace qelvane
