#include "Metrics/Readers/CPUReader.h"

#include "Metrics/Readers/CoreKinds.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>

namespace qelvane {

CPUReader::CPUReader(const KernelTrees& trees)
    : m_statFile(trees.proc.open("stat")), m_loadAvgFile(trees.proc.open("loadavg")),
      m_coreKinds(CoreKinds::read(trees.sys))
{}

CPUMetrics CPUReader::sample()
{
    CPUMetrics metrics;
    sample(metrics);
    return metrics;
}

void CPUReader::sample(CPUMetrics& into)
{
    if (m_statFile.read(m_buffer))
        CPUTickMath::parseProcStat(m_buffer, m_current);
    else
        CPUTickMath::parseProcStat({}, m_current);

    fillPerCore(into.perCore);
    CPUFractions whole;
    if (m_previous.total && m_current.total)
        whole = CPUTickMath::fractions(*m_previous.total, *m_current.total);
    into.user = whole.user;
    into.system = whole.system;
    into.total = std::min(whole.user + whole.system, 1.0);
    readLoadAverages(into.loadAvg);

    std::swap(m_previous, m_current);
    m_isPrimed = true;
}

void CPUReader::fillPerCore(std::vector<CoreLoad>& perCore) const
{
    // Per-CPU shares need the same CPUs in both readings: after a CPU went on- or offline every
    // core reports 0 once, and the next sample is normal again.
    const auto& now = m_current.cores;
    const auto& before = m_previous.cores;
    const bool comparable = now.size() == before.size() &&
        std::equal(now.begin(), now.end(), before.begin(),
                   [](const CoreTicks& a, const CoreTicks& b) { return a.cpu == b.cpu; });
    perCore.resize(now.size());
    for (size_t i = 0; i < now.size(); ++i) {
        const int cpu = now[i].cpu;
        const CPUFractions shares = comparable ? CPUTickMath::fractions(before[i].ticks, now[i].ticks) : CPUFractions{};
        const auto slot = static_cast<size_t>(cpu);
        const CoreKind kind = slot < m_coreKinds.size() ? m_coreKinds[slot] : CoreKind::unknown;
        perCore[i] = CoreLoad{cpu, kind, shares.user, shares.system, std::min(shares.user + shares.system, 1.0)};
    }
}

void CPUReader::readLoadAverages(std::vector<double>& loadAvg)
{
    loadAvg.resize(3);
    std::array<std::string_view, 3> fields;
    std::optional<double> values[3];
    if (m_loadAvgFile.read(m_buffer) && TextScan::fields(m_buffer, fields) >= 3)
        for (size_t i = 0; i < 3; ++i)
            values[i] = TextScan::real(fields[i]);
    const bool complete = values[0] && values[1] && values[2];
    for (size_t i = 0; i < 3; ++i)
        loadAvg[i] = complete ? *values[i] : 0.0;
}

} // namespace qelvane
