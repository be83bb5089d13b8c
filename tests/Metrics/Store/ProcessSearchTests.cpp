#include "Metrics/Store/ProcessSearch.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace process_search_test {

ProcessRow row(int32_t pid, std::string name, double cpu, bool privileged = false)
{
    ProcessRow r;
    r.pid = pid;
    r.name = std::move(name);
    r.cpuPercent = cpu;
    r.isPrivileged = privileged;
    return r;
}

std::vector<int32_t> pids(const std::vector<ProcessRow>& rows)
{
    std::vector<int32_t> result;
    for (const ProcessRow& r : rows)
        result.push_back(r.pid);
    return result;
}

ProcessMetrics topLists()
{
    ProcessMetrics processes;
    processes.topCPU = {row(42, "firefox", 30), row(7, "Xorg", 5), row(9, "worker42", 1, true)};
    processes.topMemory = {row(100, "Thunderbird", 10), row(42, "firefox (memory row)", 30), row(-5, "odd", 0)};
    return processes;
}

TEST(ProcessSearch, QueryTable)
{
    struct Case {
        const char* query;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {" \n\t ", {42, 100, 7, 9, -5}}, // merged, each pid once, by CPU
        {"42", {42, 9}}, // the pid and every name holding 42
        {"042", {}}, // only name matches
        {"+42", {}},
        {"42x", {}},
        {"-5", {-5}},
        {"thunderbird", {100}},
        {"THUNDERBIRD", {100}},
        {"  xorg\n", {7}},
        {"WORKER", {9}}, // other users' rows are searched too
        {"memory row", {}}, // the top-CPU row of a pid wins
        {"99999999999", {}}, // out of the 32-bit range: names only
    };
    const ProcessMetrics processes = topLists();
    for (const Case& c : cases)
        EXPECT_EQ(pids(searchProcesses(processes, c.query)), c.expected) << '"' << c.query << '"';
}

TEST(ProcessSearch, FullListIsUsedAsItIs)
{
    ProcessMetrics processes = topLists();
    processes.all = std::vector<ProcessRow>{row(3, "b", 0), row(2, "a", 50)};
    EXPECT_EQ(pids(searchProcesses(processes, "")), (std::vector<int32_t>{3, 2}));
    processes.all = std::vector<ProcessRow>{};
    EXPECT_TRUE(searchProcesses(processes, "").empty());
    EXPECT_TRUE(searchProcesses(processes, "firefox").empty());
}

TEST(ProcessSearch, UnicodeNamesFoldCase)
{
    ProcessMetrics processes;
    processes.topCPU = {row(1, "Straße-Dienst", 1), row(2, "ÉDITEUR", 1)};
    EXPECT_EQ(pids(searchProcesses(processes, "STRASSE")), (std::vector<int32_t>{1}));
    EXPECT_EQ(pids(searchProcesses(processes, "éditeur")), (std::vector<int32_t>{2}));
    EXPECT_EQ(pids(searchProcesses(processes, "\u00a0dienst\u2028")), (std::vector<int32_t>{1}));
}

} // namespace process_search_test
} // namespace qelvane
