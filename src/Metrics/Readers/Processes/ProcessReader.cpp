#include "Metrics/Readers/Processes/ProcessReader.h"

#include "Metrics/Readers/Processes/PidText.h"
#include "Metrics/Readers/Text/TextScan.h"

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

double roundedToTenth(double percent) { return std::round(percent * 10.0) / 10.0; }

// Keeps `chosen` the best `top` raws seen so far, best first, in one pass over the raws: a raw that
// does not beat the last of a full list is skipped at once; equal raws keep their listing order.
template<typename Raw, typename Beats>
void insertBounded(std::vector<const Raw*>& chosen, const Raw* raw, size_t top, Beats beats)
{
    if (top == 0 || (chosen.size() >= top && !beats(*raw, *chosen.back())))
        return;
    const auto place = std::find_if(chosen.begin(), chosen.end(),
                                    [&](const Raw* other) { return beats(*raw, *other); });
    chosen.insert(place, raw);
    if (chosen.size() > top)
        chosen.pop_back();
}

} // namespace

ProcessReader::Setup ProcessReader::Setup::live()
{
    Setup setup;
    setup.self = {static_cast<int32_t>(::getpid()), static_cast<uint32_t>(::getuid()),
                  static_cast<int32_t>(::getsid(0))};
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long page = ::sysconf(_SC_PAGESIZE);
    setup.ticksPerSecond = ticks > 0 ? static_cast<uint64_t>(ticks) : 100;
    setup.pageBytes = page > 0 ? static_cast<uint64_t>(page) : 4096;
    return setup;
}

ProcessReader::ProcessReader(Setup setup)
    : m_setup(std::move(setup)), m_directory(m_setup.proc.root()), m_loadAvgFile(m_setup.proc.open("loadavg"))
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

void ProcessReader::prime() { readPass(false); }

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

void ProcessReader::keepPrivilegedRows(const std::vector<ProcessRow>& privileged)
{
    m_kept.clear();
    for (const ProcessRow& row : privileged) {
        const auto known = m_pids.find(row.pid);
        const bool readable = known != m_pids.end() && known->second.pass == m_pass;
        const bool listed = std::binary_search(m_listed.begin(), m_listed.end(), row.pid);
        if (!readable && listed && row.pid != m_setup.self.pid)
            m_kept.push_back(&row);
    }
}

void ProcessReader::placeOthers()
{
    for (const ProcessRow* other : m_kept)
        m_placed.push_back({other->cpuPercent, other->memoryBytes, m_placed.size(), nullptr, other});
}

void ProcessReader::placeRaw(const Raw& raw)
{
    m_placed.push_back({roundedToTenth(raw.pct), raw.memoryBytes, m_placed.size(), &raw, nullptr});
}

void ProcessReader::fillRows(std::vector<ProcessRow>& rows)
{
    rows.resize(m_placed.size());
    for (size_t i = 0; i < m_placed.size(); ++i) {
        if (m_placed[i].raw)
            fillRow(rows[i], *m_placed[i].raw);
        else
            rows[i] = *m_placed[i].other;
    }
}

ProcessSource::Sample ProcessReader::sample(int top, bool all, const std::vector<ProcessRow>& privileged)
{
    Sample fresh;
    sampleInto(top, all, privileged, fresh);
    return fresh;
}

void ProcessReader::sampleInto(int top, bool all, const std::vector<ProcessRow>& privileged, Sample& into)
{
    readPass(true);
    keepPrivilegedRows(privileged);
    const size_t limit = top > 0 ? static_cast<size_t>(top) : 0;

    m_byCPU.clear();
    m_byMemory.clear();
    const auto beatsCPU = [](const Raw& a, const Raw& b) {
        return a.pct > b.pct || (a.pct == b.pct && a.memoryBytes > b.memoryBytes);
    };
    const auto beatsMemory = [](const Raw& a, const Raw& b) { return a.memoryBytes > b.memoryBytes; };
    int64_t threadSum = 0;
    for (const Raw& candidate : m_raws) {
        threadSum += candidate.threads;
        insertBounded(m_byCPU, &candidate, limit, beatsCPU);
        insertBounded(m_byMemory, &candidate, limit, beatsMemory);
    }

    // Sorting by place as well keeps rows that compare equal in the order they were placed in.
    const auto sortBy = [&](auto higher) {
        std::sort(m_placed.begin(), m_placed.end(), [&](const Placed& a, const Placed& b) {
            return higher(a, b) || (!higher(b, a) && a.order < b.order);
        });
    };
    // Other users' rows join by their own figures, after reader rows with equal ones.
    const auto topList = [&](const std::vector<const Raw*>& chosen, std::vector<ProcessRow>& rows, auto higher) {
        m_placed.clear();
        for (const Raw* each : chosen)
            placeRaw(*each);
        if (!m_kept.empty() && limit > 0) {
            placeOthers();
            sortBy(higher);
            m_placed.resize(std::min(m_placed.size(), limit));
        }
        fillRows(rows);
    };
    topList(m_byCPU, into.metrics.topCPU, [](const Placed& a, const Placed& b) { return a.cpuPercent > b.cpuPercent; });
    topList(m_byMemory, into.metrics.topMemory,
            [](const Placed& a, const Placed& b) { return a.memoryBytes > b.memoryBytes; });

    if (all) {
        m_placed.clear();
        for (const Raw& each : m_raws)
            placeRaw(each);
        placeOthers();
        sortBy([](const Placed& a, const Placed& b) {
            return a.cpuPercent > b.cpuPercent || (a.cpuPercent == b.cpuPercent && a.memoryBytes > b.memoryBytes);
        });
        if (!into.metrics.all)
            into.metrics.all.emplace();
        fillRows(*into.metrics.all);
    } else {
        into.metrics.all.reset();
    }
    const auto count = static_cast<int64_t>(m_raws.size() + m_unreadable.size());
    into.metrics.totalCount = count;
    into.processCount = count;
    into.threadCount = systemThreadCount(threadSum);
}

void ProcessReader::fillRow(ProcessRow& row, const Raw& raw)
{
    // Field by field, so the row's strings keep their capacity.
    const Identity& id = identity(raw.pid, *raw.state);
    row.pid = raw.pid;
    row.name = id.name;
    row.cpuPercent = roundedToTenth(raw.pct);
    row.memoryBytes = raw.memoryBytes;
    row.user = id.user;
    row.canQuit = id.canQuit && !raw.hasEnded;
    // A zombie's executable is gone, which alone would read as the system's.
    row.lock = raw.hasEnded && (id.lock == ProcessLock::none || id.lock == ProcessLock::system) ? ProcessLock::ended
                                                                                                 : id.lock;
    row.commandLine = id.commandLine;
    row.bundlePath.reset();
    row.executablePath = id.executablePath;
    row.threads = raw.threads;
    row.isPrivileged = false;
    row.startTicks = raw.state->startTicks;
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
    id.lock = ProcessQuitRules::lock(facts, m_setup.self);
    id.canQuit = id.lock == ProcessLock::none;
    if (m_directory.read(pid, "cmdline", m_buffer) == PidDirectory::Read::ok)
        id.commandLine = PidText::commandLine(m_buffer);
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
