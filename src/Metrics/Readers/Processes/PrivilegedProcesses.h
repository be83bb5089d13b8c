#pragma once

#include "Metrics/Models/ProcessMetrics.h"
#include "Metrics/Readers/Processes/AccountNames.h"
#include "Metrics/Readers/Processes/ChildProcess.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Rows for the processes of other accounts that /proc does not let us read (mounted with hidepid), from
// the system's process status tool:
//
//   /bin/ps -U <uids, ascending, comma-joined> -o pid=,ruid=,pcpu=,rss=,comm=
//
// run with posix_spawn under an environment of only LC_ALL=C (fixed number format, no locale from the
// user). The "=" after each column drops the header line. Rows are marked privileged and can never be
// quit. A run that takes longer than 5 s is killed and gives no rows, so a hung ps cannot hold up the
// next refresh.
namespace PrivilegedProcesses {

struct Options {
    std::string executable = "/bin/ps";
    std::chrono::milliseconds timeout{5000};
};

// "-U", the uids, "-o", the columns.
std::vector<std::string> arguments(const std::set<uint32_t>& uids);

// The ps command for `uids`.
ChildProcess::Command command(const std::set<uint32_t>& uids, const Options& options = {});

// One row per understood line of ps output, in output order: pid (1 or more), real uid, CPU percent of
// one core, resident size in KiB, then the command, which may hold spaces. Other lines are skipped.
// Each uid's account name is looked up once per call ("uid <n>" when it has none).
std::vector<ProcessRow> parse(std::string_view output, const AccountNameLookup& accountName);

// Runs ps for `uids` and parses what it printed; no rows (and no process started) for no uids, and no
// rows when ps cannot be started, fails or times out. Blocks until ps has ended: never call it on the
// main thread or the sampling worker.
std::vector<ProcessRow> readSync(const std::set<uint32_t>& uids, const AccountNameLookup& accountName,
                                 const Options& options = {});

} // namespace PrivilegedProcesses
} // namespace qelvane
