#include "Metrics/Readers/Storage/FileSystemSpace.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <sys/statvfs.h>
#include <thread>

namespace qelvane {

namespace {
constexpr std::chrono::milliseconds kNetworkPatience{500};

std::optional<FileSystemSpace::Space> statSpace(const std::string& mountPoint)
{
    struct statvfs info {};
    if (::statvfs(mountPoint.c_str(), &info) != 0)
        return std::nullopt;
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    return FileSystemSpace::Space{static_cast<uint64_t>(info.f_blocks) * unit,
                                  static_cast<uint64_t>(info.f_bavail) * unit};
}

class LiveFileSystemSpace final : public FileSystemSpace {
public:
    std::optional<Space> space(const std::string& mountPoint, Reach reach) const override
    {
        return reach == Reach::local ? statSpace(mountPoint) : patientlyStat(mountPoint);
    }

private:
    struct Probe {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<Space> result;
    };

    std::optional<Space> patientlyStat(const std::string& mountPoint) const
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_stuck.insert(mountPoint).second)
                return std::nullopt;
        }
        const auto probe = std::make_shared<Probe>();
        // Detached on purpose: a call stuck on a dead server ends only when the kernel gives up.
        std::thread([this, probe, mountPoint] {
            const auto result = statSpace(mountPoint);
            {
                const std::lock_guard lock(probe->mutex);
                probe->result = result;
                probe->done = true;
            }
            probe->finished.notify_all();
            const std::lock_guard lock(m_mutex);
            m_stuck.erase(mountPoint);
        }).detach();
        std::unique_lock lock(probe->mutex);
        if (!probe->finished.wait_for(lock, kNetworkPatience, [&] { return probe->done; }))
            return std::nullopt;
        return probe->result;
    }

    mutable std::mutex m_mutex;
    mutable std::set<std::string> m_stuck; // shares with a call under way
};
} // namespace

const FileSystemSpace& FileSystemSpace::live()
{
    // Never destroyed: a detached call may still finish after the end of main.
    static const auto* space = new LiveFileSystemSpace;
    return *space;
}

} // namespace qelvane
