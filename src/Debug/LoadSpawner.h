#pragma once

#include <optional>
#include <vector>

namespace qelvane {

// Starts and ends the CPU-hungry processes the metrics timelines load the machine with. Tests script it.
class LoadSpawner {
public:
    virtual ~LoadSpawner() = default;
    // The new process's id; none when it could not be started.
    virtual std::optional<int> spawn() = 0;
    // Ends one process and reaps it; nothing happens when it has already ended.
    virtual void terminate(int pid) = 0;
    // Ends and reaps every process still running.
    virtual void terminateAll() = 0;
};

// "/usr/bin/yes" with its output on /dev/null, started directly (no shell). Children never outlive the
// harness: each dies with its parent (PR_SET_PDEATHSIG), SIGINT and SIGTERM kill and reap them before the
// harness ends as the signal says, and every ended child is waited for. At most one live spawner at a time.
class YesSpawner final : public LoadSpawner {
public:
    explicit YesSpawner(const char* program = "/usr/bin/yes");
    ~YesSpawner() override;
    YesSpawner(const YesSpawner&) = delete;
    YesSpawner& operator=(const YesSpawner&) = delete;

    std::optional<int> spawn() override;
    void terminate(int pid) override;
    void terminateAll() override;
    std::vector<int> running() const;

    // What SIGINT and SIGTERM do before the process ends: kill and reap every child. Async-signal-safe.
    static void killChildren();

private:
    const char* m_program;
};

} // namespace qelvane
