/*
 * Gathers the facts that stay fixed at construction and measures the changing ones at each
 * sample(). recordSelfUsage() and selfCpuPercent() share a queue of timed CPU readings: the first
 * appends and trims, the second compares the two ends. A sample therefore reflects usage only up
 * to the last recorded entry.
 */
#include "Metrics/Readers/SystemInfoReader.h"

#include "Core/Util/ResidentMemory.h"
#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace qelvane {

namespace {

constexpr uint64_t kSelfWindowNs = 10'000'000'000ULL;

// "btime" of /proc/stat: boot time in seconds since 1970.
std::optional<Date> readBootDate(const ProcFs& proc)
{
    const auto stat = proc.readText("stat");
    if (!stat)
        return std::nullopt;
    std::string_view rest = *stat;
    std::string_view line;
    while (TextScan::nextLine(rest, line)) {
        if (!line.starts_with("btime "))
            continue;
        // A value below 1 or one that is not a number gives no date, rather than one at the start
        // of 1970.
        const auto seconds = TextScan::int64(trimmed(line.substr(6)));
        if (seconds && *seconds >= 1)
            return Date::fromUnixSeconds(static_cast<double>(*seconds));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// The later members are initialised from m_setup, so it must stay declared before them.
SystemInfoReader::SystemInfoReader(Setup setup)
    : m_setup(std::move(setup)), m_identity(MachineIdentity::read(m_setup.trees, m_setup.osReleaseFiles)),
      m_bootDate(readBootDate(m_setup.trees.proc)), m_uptimeFile(m_setup.trees.proc.open("uptime"))
{}

std::optional<uint64_t> SystemInfoReader::ownCPUTimeNs()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return std::nullopt;
    const auto micros = [](const timeval& t) {
        return static_cast<uint64_t>(t.tv_sec) * 1'000'000ULL + static_cast<uint64_t>(t.tv_usec);
    };
    // Microseconds to nanoseconds: 1 s and 500,000 µs make 1,500,000 µs, or 1,500,000,000 ns.
    return (micros(usage.ru_utime) + micros(usage.ru_stime)) * 1000ULL;
}

std::optional<uint64_t> SystemInfoReader::selfMemoryBytes() { return ResidentMemory::selfBytes(); }

void SystemInfoReader::recordSelfUsage()
{
    const auto cpuNs = m_setup.selfCPUTimeNs ? m_setup.selfCPUTimeNs() : std::nullopt;
    if (!cpuNs)
        return;
    const uint64_t now = m_setup.clock->nowNs();
    // With entries at 0, 4, 8 and now 14 s, the second is 10 s old, so the one at 0 goes; the next
    // candidate, at 8 s, is only 6 s old, so 4 s stays as the start. At least two entries always
    // survive trimming.
    m_selfSamples.push_back({now, *cpuNs});
    // Keep the newest entry that is at least 10 s old as the start of the window.
    while (m_selfSamples.size() >= 3 && now - m_selfSamples[1].timeNs >= kSelfWindowNs)
        m_selfSamples.pop_front();
}

std::optional<double> SystemInfoReader::selfCpuPercent() const
{
    if (m_selfSamples.empty())
        return std::nullopt;
    const SelfSample& first = m_selfSamples.front();
    const SelfSample& last = m_selfSamples.back();
    // A single entry is both first and last, so its equal times end here too, before the division
    // and the unsigned subtractions.
    if (last.timeNs <= first.timeNs || last.cpuNs < first.cpuNs)
        return std::nullopt;
    // 0.5 s of CPU time over 10 s gives 5; threads busy on several cores can take it above 100.
    const double percent = static_cast<double>(last.cpuNs - first.cpuNs) /
        static_cast<double>(last.timeNs - first.timeNs) * 100.0;
    return std::round(percent * 100.0) / 100.0;
}

double SystemInfoReader::uptimeSec()
{
    // /proc/uptime counts from boot, time asleep included, and does not move when the wall clock is set;
    // the boot date only stands in when it cannot be read.
    std::array<std::string_view, 1> fields;
    // The field is a view into m_buffer, so it must be parsed before the buffer is read again.
    if (m_uptimeFile.read(m_buffer) && TextScan::fields(m_buffer, fields) >= 1) {
        if (const auto seconds = TextScan::real(fields[0]); seconds && std::isfinite(*seconds) && *seconds >= 0)
            return std::round(*seconds);
    }
    // Held at zero in case the wall clock stands before the boot date.
    if (m_bootDate)
        return std::round(std::max(0.0, m_setup.now().secondsSince(*m_bootDate)));
    return 0;
}

SystemInfo SystemInfoReader::sample()
{
    SystemInfo info;
    info.uptimeSec = uptimeSec();
    info.model = m_identity.model;
    info.modelName = m_identity.modelName;
    info.chip = m_identity.chip;
    info.osVersion = m_identity.osVersion;
    info.bootDate = m_bootDate;
    info.selfCpuPercent = selfCpuPercent();
    info.selfMemoryBytes = selfMemoryBytes();
    return info;
}

} // namespace qelvane
