#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// The user's persistent settings: one JSON object in a file, written through on every change. Keys it
// does not know (other parts' keys, keys of newer versions) are kept as they are. Shared by the whole
// process; confined to the main thread.
class DefaultsFile {
public:
    using Stamp = std::function<std::string()>;

    // Settings are a few KB; anything larger is refused as unreadable rather than read into memory.
    static constexpr std::size_t kLargestFile = 4u << 20;
    // How many names a broken file may take ("<name>.broken-<stamp>", then "-1" to "-999").
    static constexpr int kBrokenFileNames = 1000;

    // Loads `path`. A missing file is an empty store; a file that cannot be read (a link, a FIFO, anything but
    // a regular file, or one over kLargestFile) or is not a JSON object (read by JSONParse, so one nested too
    // deeply is not one either) is moved aside as "<name>.broken-<stamp>" (DamagedFile: never over an earlier
    // copy) and the store starts empty; when it cannot be moved, it is never written over and settings live in
    // memory only.
    explicit DefaultsFile(std::filesystem::path path, Stamp stamp = utcStamp);

    // "$XDG_CONFIG_HOME/qelvane/defaults.json", with "~/.config" when that variable is unset, empty or not
    // an absolute path.
    static std::filesystem::path standardPath();
    static std::filesystem::path standardPath(const char* xdgConfigHome, const char* home);

    // The current time in UTC as "20261214T081905Z".
    static std::string utcStamp();

    const std::filesystem::path& path() const { return m_path; }

    // The value under `key`, or null when absent.
    const nlohmann::json* find(const std::string& key) const;

    // Stores `value` under `key` (absent removes it) and writes the file when its content changed. A failed
    // write leaves the value in memory; the next change writes everything again.
    void set(const std::string& key, std::optional<nlohmann::json> value);

    // Whether the last write reached the disk.
    bool lastWriteSucceeded() const { return m_lastWriteSucceeded; }

    // Where an unreadable file was moved at load, if it was.
    const std::optional<std::filesystem::path>& brokenFileKeptAt() const { return m_brokenFileKeptAt; }

private:
    void load();
    void keepBrokenFileAside();
    bool save() const;

    std::filesystem::path m_path;
    Stamp m_stamp;
    nlohmann::json m_values = nlohmann::json::object();
    bool m_lastWriteSucceeded = true;
    std::optional<std::filesystem::path> m_brokenFileKeptAt;
    bool m_mustNotReplace = false;
};

} // namespace qelvane
