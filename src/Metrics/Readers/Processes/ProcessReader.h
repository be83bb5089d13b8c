#pragma once

#include "Metrics/Readers/Processes/AccountNames.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Processes/PidDirectory.h"
#include "Metrics/Readers/Processes/ProcessQuitRules.h"
#include "Metrics/Readers/Processes/ProcessSource.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qelvane {

// The processes of the machine from /proc: the busiest by CPU, the largest by memory, how many there
// are and, when asked, every one of them, with a display name, executable, owner and whether the user
// may quit it.
//
// CPU use is the growth of each process's CPU time (utime + stime of /proc/[pid]/stat) between two
// passes; memory is the resident set size of the same file (what ps and top call RSS, so rows read
// through ps for other users' processes compare like with like).
//
// Per-pid state lives from pass to pass, keyed by pid and start time: a pid whose start time changed
// names a new process (the old one ended and its pid was handed out again), and starts afresh. What
// cannot change while a process lives (name, executable, owner, account name) is read once, and only
// for processes that end up in a returned row. Each pass reads one small file per process: with 500
// processes a second read per process (statm) would cost half as much again.
class ProcessReader final : public ProcessSource {
public:
    struct Setup {
        ProcFs proc;
        const UptimeClock* clock = &UptimeClock::live();
        ProcessQuitRules::Self self;
        uint64_t ticksPerSecond = 100; // sysconf(_SC_CLK_TCK)
        uint64_t pageBytes = 4096; // sysconf(_SC_PAGESIZE)
        AccountNameLookup accountName = AccountNames::lookUp;

        // This machine, this process and its user.
        static Setup live();
    };

    explicit ProcessReader(Setup setup);
    static std::unique_ptr<ProcessReader> live() { return std::make_unique<ProcessReader>(Setup::live()); }

    void prime() override;
    std::optional<uint64_t> lastTimeNs() const override { return m_lastTime; }
    std::vector<int32_t> unreadablePIDs() const override { return m_unreadable; }
    Sample sample(int top, bool all, const std::vector<ProcessRow>& privileged) override;
    // Reuses the capacity of `into`'s lists and rows.
    void sampleInto(int top, bool all, const std::vector<ProcessRow>& privileged, Sample& into) override;

    // True for a name made only of digits and dots with at least one dot and a digit first ("2.1.0"),
    // which says more about a version than about the program.
    static bool looksLikeVersion(std::string_view name);

private:
    struct Identity {
        std::string name;
        std::optional<std::string> executablePath;
        std::optional<std::string> user;
        std::optional<std::string> commandLine;
        bool canQuit = false;
        ProcessLock lock = ProcessLock::none;
    };
    struct PidState {
        uint64_t startTicks = 0;
        uint64_t cpuNs = 0;
        uint64_t pass = 0; // the last pass that read this process
        std::string commandName;
        bool isKernelThread = false;
        std::optional<Identity> identity;
    };
    struct Raw {
        int32_t pid = 0;
        uint64_t memoryBytes = 0;
        int64_t threads = 0;
        double pct = 0;
        bool hasEnded = false;
        PidState* state = nullptr;
    };
    // A row to be: one of this pass's raws or another user's row, with the figures it is ordered by.
    struct Placed {
        double cpuPercent = 0; // as shown, to one decimal
        uint64_t memoryBytes = 0;
        size_t order = 0; // the place before sorting, which breaks ties
        const Raw* raw = nullptr;
        const ProcessRow* other = nullptr;
    };

    void readPass(bool wantRaws);
    void readProcess(int32_t pid, bool wantRaws, std::optional<uint64_t> elapsedNs);
    void commit(uint64_t nowNs);
    void keepPrivilegedRows(const std::vector<ProcessRow>& privileged);
    void placeRaw(const Raw& raw);
    void placeOthers();
    void fillRows(std::vector<ProcessRow>& rows);
    void fillRow(ProcessRow& row, const Raw& raw);
    const Identity& identity(int32_t pid, PidState& state);
    std::optional<std::string> userName(uint32_t uid);
    std::optional<std::string> firstArgumentName(int32_t pid);
    int64_t systemThreadCount(int64_t threadSum);

    Setup m_setup;
    PidDirectory m_directory;
    KernelFile m_loadAvgFile;
    std::unordered_map<int32_t, PidState> m_pids;
    std::unordered_map<uint32_t, std::string> m_userNames;
    std::optional<uint64_t> m_lastTime;
    uint64_t m_pass = 0;
    std::vector<int32_t> m_unreadable;
    // Buffers reused between passes.
    std::vector<int32_t> m_listed;
    std::vector<Raw> m_raws;
    std::string m_buffer;
    std::vector<const ProcessRow*> m_kept;
    std::vector<const Raw*> m_byCPU;
    std::vector<const Raw*> m_byMemory;
    std::vector<Placed> m_placed;
};

} // namespace qelvane
