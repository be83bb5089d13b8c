#pragma once

#include "Metrics/Readers/CannedTree.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace qelvane::test {

// A canned machine from tests/Metrics/data/procs/<name>, copied into a throw-away folder so a test can
// change it between passes.
class ProcTree : public CannedTree {
public:
    explicit ProcTree(const std::string& name)
    {
        std::filesystem::copy(std::filesystem::path(QELVANE_TEST_DATA_DIR) / "procs" / name, root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }

    struct Stat {
        int pid = 0;
        std::string name;
        char state = 'S';
        int session = 700;
        unsigned long long flags = 0x400100;
        unsigned long long userTicks = 0;
        unsigned long long systemTicks = 0;
        long threads = 1;
        unsigned long long startTicks = 1000;
        unsigned long long residentPages = 0;
    };

    // The line of /proc/[pid]/stat for `s` (fields as in proc(5)).
    static std::string statLine(const Stat& s)
    {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%d (%s) %c 1 %d %d 0 -1 %llu 100 0 0 0 %llu %llu 0 0 20 0 %ld 0 %llu 1000000 %llu "
                      "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n",
                      s.pid, s.name.c_str(), s.state, s.pid, s.session, s.flags, s.userTicks, s.systemTicks, s.threads,
                      s.startTicks, s.residentPages);
        return line;
    }

    void writeStat(const Stat& s) const { write("proc/" + std::to_string(s.pid) + "/stat", statLine(s)); }
};

} // namespace qelvane::test
