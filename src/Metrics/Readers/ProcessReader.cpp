#include "Metrics/Readers/ProcessReader.h"

#include "Metrics/Readers/PidText.h"
#include "Metrics/Readers/TextScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unistd.h>

namespace qelvane {

namespace {

// More than this between two passes and every cached identity is dropped: pids may have been reused
// in the meantime without us seeing the old process go.
constexpr double kIdentityMaxGapSec = 12.0;
// Appended by the kernel to the exe link of a program whose file was replaced or deleted.
constexpr std::string_view kDeletedSuffix = " (deleted)";

uint64_t ticksToNs(uint64_t ticks, uint64_t ticksPerSecond)
{
    // Split so that ticks x 10^9 cannot overflow.
    return ticks / ticksPerSecond * 1'000'000'000ULL + ticks % ticksPerSecond * 1'000'000'000ULL / ticksPerSecond;
}

double roundedToTenth(double percent)
{
    return std::round(percent * 10.0) / 10.0;
}

// Keeps `chosen` the best `top` raws seen so far, best first, in one pass over the raws: a raw that
// does not beat the last of a full list is skipped at once; equal raws keep their listing order.
template <typename Raw, typename Beats>
void insertBounded(std::vector<const Raw*>& chosen, const Raw* raw, size_t top, Beats beats)
{
    if (top == 0 || (chosen.size() >= top && !beats(*raw, *chosen.back())))
        return;
    const auto place = std::find_if(chosen.begin(), chosen.end(), [&](const Raw* other) { return beats(*raw, *other); });
    chosen.insert(place, raw);
    if (chosen.size() > top)
        chosen.pop_back();
}

} // namespace

ProcessReader::Setup ProcessReader::Setup::live()
{
    Setup setup;
    setup.self = {static_cast<int32_t>(::getpid()), static_cast<uint32_t>(::getuid()), static_cast<int32_t>(::getsid(0))};
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long page = ::sysconf(_SC_PAGESIZE);
    setup.ticksPerSecond = ticks > 0 ? static_cast<uint64_t>(ticks) : 100;
    setup.pageBytes = page > 0 ? static_cast<uint64_t>(page) : 4096;
    return setup;
}

ProcessReader::ProcessReader(Setup setup)
    : m_setup(std::move(setup)),
      m_directory(m_setup.proc.root()),
      m_loadAvgFile(m_setup.proc.open("loadavg"))
{
    if (m_setup.ticksPerSecond == 0)
        m_setup.ticksPerSecond = 100;
}

bool ProcessReader::looksLikeVersion(std::string_view name)
{
    if (name.empty() || name[0] < '0' || name[0] > '9' || name.find('.') == std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

void ProcessReader::prime()
{
    readPass(false);
}

void ProcessReader::readPass(bool wantRaws)
{
    const uint64_t now = m_setup.clock->nowNs();
    std::optional<uint64_t> elapsed;
    if (m_lastTime && now > *m_lastTime)
        elapsed = now - *m_lastTime;
    ++m_pass;
    m_unreadable.clear();
    m_raws.clear();
    m_directory.list(m_listed);
    m_raws.reserve(m_listed.size());
    m_pids.reserve(m_listed.size());
    for (int32_t pid : m_listed)
        readProcess(pid, wantRaws, elapsed);
    commit(now);
}

void ProcessReader::readProcess(int32_t pid, bool wantRaws, std::optional<uint64_t> elapsedNs)
{
    const PidDirectory::Read result = m_directory.read(pid, "stat", m_buffer);
    if (result == PidDirectory::Read::unreadable)
        m_unreadable.push_back(pid);
    PidText::Stat stat;
    if (result != PidDirectory::Read::ok || !PidText::parseStatCounters(m_buffer, stat))
        return; // ended between the listing and the read
    const uint64_t cpuNs = ticksToNs(stat.userTicks + stat.systemTicks, m_setup.ticksPerSecond);

    auto [entry, inserted] = m_pids.try_emplace(pid);
    PidState& state = entry->second;
    double pct = 0;
    if (inserted || state.startTicks != stat.startTicks) {
        // A process we have not met: the pid is new, or was handed out again since the last pass.
        const auto named = PidText::parseStat(m_buffer);
        state = PidState{};
        state.startTicks = stat.startTicks;
        state.commandName = named ? named->name : std::string();
        state.isKernelThread = stat.isKernelThread();
    } else if (cpuNs < state.cpuNs) {
        // CPU time never goes down for one process: treat it as a new one, whatever the start time said.
        state.identity.reset();
    } else if (elapsedNs) {
        pct = static_cast<double>(cpuNs - state.cpuNs) / static_cast<double>(*elapsedNs) * 100.0;
    }
    state.cpuNs = cpuNs;
    state.pass = m_pass;
    if (!wantRaws)
        return;

    m_raws.push_back(Raw{pid, stat.residentPages * m_setup.pageBytes, stat.threads, pct, stat.hasEnded(), &state});
}

void ProcessReader::commit(uint64_t nowNs)
{
    const bool longGap = !m_lastTime || static_cast<double>(nowNs - *m_lastTime) / 1e9 > kIdentityMaxGapSec;
    std::erase_if(m_pids, [&](const auto& entry) { return entry.second.pass != m_pass; });
    if (longGap) {
        for (auto& [pid, state] : m_pids)
            state.identity.reset();
    }
    m_lastTime = nowNs;
}

std::vector<ProcessRow> ProcessReader::keptPrivilegedRows(const std::vector<ProcessRow>& privileged) const
{
    std::vector<ProcessRow> kept;
    for (const ProcessRow& row : privileged) {
        const auto known = m_pids.find(row.pid);
        const bool readable = known != m_pids.end() && known->second.pass == m_pass;
        const bool listed = std::binary_search(m_listed.begin(), m_listed.end(), row.pid);
        if (!readable && listed && row.pid != m_setup.self.pid)
            kept.push_back(row);
    }
    return kept;
}

ProcessSource::Sample ProcessReader::sample(int top, bool all, const std::vector<ProcessRow>& privileged)
{
    readPass(true);
    const std::vector<ProcessRow> kept = keptPrivilegedRows(privileged);
    const size_t limit = top > 0 ? static_cast<size_t>(top) : 0;

    std::vector<const Raw*> byCPU;
    std::vector<const Raw*> byMemory;
    byCPU.reserve(limit + 1);
    byMemory.reserve(limit + 1);
    const auto beatsCPU = [](const Raw& a, const Raw& b) {
        return a.pct > b.pct || (a.pct == b.pct && a.memoryBytes > b.memoryBytes);
    };
    const auto beatsMemory = [](const Raw& a, const Raw& b) { return a.memoryBytes > b.memoryBytes; };
    int64_t threadSum = 0;
    for (const Raw& candidate : m_raws) {
        threadSum += candidate.threads;
        insertBounded(byCPU, &candidate, limit, beatsCPU);
        insertBounded(byMemory, &candidate, limit, beatsMemory);
    }

    // Other users' rows join by their own figures, after reader rows with equal ones (a stable sort).
    const auto merged = [&](const std::vector<const Raw*>& chosen, auto higher) {
        std::vector<ProcessRow> rows;
        rows.reserve(chosen.size() + kept.size());
        for (const Raw* each : chosen)
            rows.push_back(row(*each));
        if (!kept.empty() && limit > 0) {
            rows.insert(rows.end(), kept.begin(), kept.end());
            std::stable_sort(rows.begin(), rows.end(), higher);
            rows.resize(std::min(rows.size(), limit));
        }
        return rows;
    };
    Sample result;
    result.metrics.topCPU = merged(byCPU, [](const ProcessRow& a, const ProcessRow& b) { return a.cpuPercent > b.cpuPercent; });
    result.metrics.topMemory = merged(byMemory, [](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });

    if (all) {
        std::vector<ProcessRow> rows;
        rows.reserve(m_raws.size() + kept.size());
        for (const Raw& each : m_raws)
            rows.push_back(row(each));
        rows.insert(rows.end(), kept.begin(), kept.end());
        std::stable_sort(rows.begin(), rows.end(), [](const ProcessRow& a, const ProcessRow& b) {
            return a.cpuPercent > b.cpuPercent || (a.cpuPercent == b.cpuPercent && a.memoryBytes > b.memoryBytes);
        });
        result.metrics.all = std::move(rows);
    }
    const auto count = static_cast<int64_t>(m_raws.size() + m_unreadable.size());
    result.metrics.totalCount = count;
    result.processCount = count;
    result.threadCount = systemThreadCount(threadSum);
    return result;
}

ProcessRow ProcessReader::row(const Raw& raw)
{
    const Identity& id = identity(raw.pid, *raw.state);
    ProcessRow row;
    row.pid = raw.pid;
    row.name = id.name;
    row.cpuPercent = roundedToTenth(raw.pct);
    row.memoryBytes = raw.memoryBytes;
    row.user = id.user;
    row.canQuit = id.canQuit && !raw.hasEnded;
    row.executablePath = id.executablePath;
    row.threads = raw.threads;
    return row;
}

const ProcessReader::Identity& ProcessReader::identity(int32_t pid, PidState& state)
{
    if (state.identity)
        return *state.identity;
    Identity id;
    if (auto path = m_directory.link(pid, "exe")) {
        if (path->ends_with(kDeletedSuffix))
            path->resize(path->size() - kDeletedSuffix.size());
        id.executablePath = std::move(path);
    }
    std::optional<PidText::Owner> owner;
    if (m_directory.read(pid, "status", m_buffer) == PidDirectory::Read::ok)
        owner = PidText::parseOwner(m_buffer);

    if (id.executablePath)
        id.name = std::string(PidText::lastPathComponent(*id.executablePath));
    if (id.name.empty()) {
        id.name = state.commandName;
        // The kernel keeps 15 bytes of a longer command name; the first argument usually has all of it.
        if (id.name.size() == 15) {
            if (auto argument = firstArgumentName(pid); argument && argument->starts_with(id.name))
                id.name = std::move(*argument);
        }
    }
    if (looksLikeVersion(id.name)) {
        if (auto argument = firstArgumentName(pid))
            id.name = std::move(*argument);
    }
    if (id.name.empty())
        id.name = "pid " + std::to_string(pid);
    if (owner)
        id.user = userName(owner->effectiveUID);

    ProcessQuitRules::Facts facts;
    facts.pid = pid;
    facts.commandName = state.commandName;
    if (id.executablePath)
        facts.executablePath = *id.executablePath;
    if (owner) {
        facts.realUID = owner->realUID;
        facts.effectiveUID = owner->effectiveUID;
    }
    facts.isKernelThread = state.isKernelThread;
    id.canQuit = ProcessQuitRules::canQuit(facts, m_setup.self);
    state.identity = std::move(id);
    return *state.identity;
}

std::optional<std::string> ProcessReader::userName(uint32_t uid)
{
    if (const auto known = m_userNames.find(uid); known != m_userNames.end())
        return known->second;
    // A failed lookup is not remembered: the account may appear later (a directory service).
    auto name = m_setup.accountName ? m_setup.accountName(uid) : std::nullopt;
    if (name)
        m_userNames.emplace(uid, *name);
    return name;
}

std::optional<std::string> ProcessReader::firstArgumentName(int32_t pid)
{
    if (m_directory.read(pid, "cmdline", m_buffer) != PidDirectory::Read::ok)
        return std::nullopt;
    return PidText::firstArgumentName(m_buffer);
}

int64_t ProcessReader::systemThreadCount(int64_t threadSum)
{
    // The fourth field of /proc/loadavg, "running/total", counts every thread of the machine.
    std::array<std::string_view, 4> fields;
    if (m_loadAvgFile.read(m_buffer) && TextScan::fields(m_buffer, fields) >= 4) {
        const size_t slash = fields[3].find('/');
        if (slash != std::string_view::npos) {
            if (const auto total = TextScan::int64(fields[3].substr(slash + 1)); total && *total >= 1)
                return *total;
        }
    }
    return threadSum;
}

} // namespace qelvane
