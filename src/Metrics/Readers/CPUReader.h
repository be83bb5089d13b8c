#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Readers/CPUTicks.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <string>
#include <vector>

namespace qelvane {

// The CPU part of a sample from /proc/stat and /proc/loadavg: the shares of user and system time of
// the whole machine and of each logical CPU since the previous sample, each CPU's kind, and the load
// averages. The first sample has nothing to compare with and reports zero load.
class CPUReader {
public:
    explicit CPUReader(const KernelTrees& trees);

    // Overwrites everything in `into` but its process and thread counts, which come from process
    // sampling. Reuses the capacity of its per-core list: a steady machine allocates nothing.
    void sample(CPUMetrics& into);
    CPUMetrics sample();

    // True once a sample has been taken (the provider primes an unprimed reader).
    bool isPrimed() const { return m_isPrimed; }
    // One kind per logical CPU number, read at creation and never refreshed.
    const std::vector<CoreKind>& coreKinds() const { return m_coreKinds; }

private:
    void fillPerCore(std::vector<CoreLoad>& perCore) const;
    void readLoadAverages(std::vector<double>& loadAvg);

    KernelFile m_statFile;
    KernelFile m_loadAvgFile;
    std::string m_buffer;
    ProcStatTicks m_current;
    ProcStatTicks m_previous;
    bool m_isPrimed = false;
    std::vector<CoreKind> m_coreKinds;
};

} // namespace qelvane
