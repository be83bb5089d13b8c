#pragma once

#include "Metrics/Store/VolumeWatching.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace qelvane {

// Watches the mount table of this process's mount namespace. The kernel flags /proc/self/mountinfo with
// POLLPRI (and POLLERR) whenever a file system is mounted, unmounted or remounted; the watcher then re-reads
// the table and reports a change only when its text differs, so the store re-reads its volumes. Lives on
// the Qt main thread, whose event loop delivers the notification.
class MountInfoWatcher final : public VolumeWatching {
public:
    explicit MountInfoWatcher(std::filesystem::path path = "/proc/self/mountinfo");
    ~MountInfoWatcher() override;
    MountInfoWatcher(const MountInfoWatcher&) = delete;
    MountInfoWatcher& operator=(const MountInfoWatcher&) = delete;

    // Opens the table; when it cannot be opened there is nothing to watch and no change is ever reported.
    void start(std::function<void()> onChange) override;
    void stop() override;
    bool isWatching() const { return m_fd >= 0; }

private:
    void tableFlagged();
    std::string readTable() const;

    std::filesystem::path m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onChange;
    std::string m_table;
};

} // namespace qelvane
