#pragma once

#include "Shop/State/MonotonicSource.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The machine's CLOCK_BOOTTIME (it counts suspend, which CLOCK_MONOTONIC does not) and the kernel's
// boot id as the boot session.
class SystemMonotonicSource final : public MonotonicSource {
public:
    // Reads the boot session of the running system once per process.
    SystemMonotonicSource();
    // Reads the boot session below another /proc root, once (for tests on a canned tree).
    explicit SystemMonotonicSource(const std::filesystem::path& procRoot);

    std::uint64_t nanoseconds() const override;
    std::string bootSession() const override { return m_bootSession; }

    // The boot session from the texts of /proc/sys/kernel/random/boot_id and /proc/stat: the trimmed boot
    // id; else "boot-" and the boot time in seconds from the "btime" line; else "unknown".
    static std::string bootSessionFrom(std::optional<std::string_view> bootIdText,
                                       std::optional<std::string_view> statText);

private:
    static std::string readBootSession(const std::filesystem::path& procRoot);
    std::string m_bootSession;
};

} // namespace qelvane
