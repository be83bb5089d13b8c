#pragma once

#include "Metrics/Readers/Processes/PidDirectory.h"
#include "Metrics/Readers/Processes/PrivilegedProcessSource.h"
#include "Metrics/Readers/Processes/PrivilegedProcesses.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <memory>

namespace qelvane {

class SerialExecutor;

// Other users' processes for the sampling provider: finds who owns the processes the process reader
// could not read, and runs ps for those users on a background worker of its own (utility priority), one
// run at a time. The provider keeps at least 10 s between runs.
class PrivilegedProcessReader final : public PrivilegedProcessSource {
public:
    struct Setup {
        ProcFs proc;
        uint32_t selfUID = 0;
        PrivilegedProcesses::Options options;
        AccountNameLookup accountName = AccountNames::lookUp;

        static Setup live();
    };

    explicit PrivilegedProcessReader(Setup setup);
    // Waits for a run in progress (at most its timeout); runs not yet started are dropped.
    ~PrivilegedProcessReader() override;

    static std::unique_ptr<PrivilegedProcessReader> live()
    {
        return std::make_unique<PrivilegedProcessReader>(Setup::live());
    }

    // Ascending, without our own uid. A process whose status file is hidden from us still shows its
    // owner on its /proc folder.
    std::vector<uint32_t> realUIDs(const std::vector<int32_t>& pids) override;
    // Calls `completion` exactly once, on the worker: with the rows, or with none when ps failed or ran
    // past its timeout.
    void read(std::vector<uint32_t> uids, Completion completion) override;

private:
    Setup m_setup;
    PidDirectory m_directory;
    std::unique_ptr<SerialExecutor> m_worker;
};

} // namespace qelvane
