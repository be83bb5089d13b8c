#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// Runs a program to its end and collects its standard output, for the readers that must ask a system
// tool. The program is started directly with posix_spawn (no shell, no search path) under exactly the
// given environment; standard error goes to /dev/null, standard input is left as it is.
namespace ChildProcess {

struct Command {
    std::string executable; // an absolute path
    std::vector<std::string> arguments; // after argv[0], which is the executable
    std::vector<std::string> environment; // "NAME=value" entries; nothing else is passed on
    std::chrono::milliseconds timeout{5000};
    size_t maxOutputBytes = 16 * 1024 * 1024;
};

// The output of a run that exited with status 0. Absent when the program could not be started, exited
// otherwise, wrote more than the limit, or ran past the timeout; a program that runs too long is killed
// and reaped before this returns, so no run leaves a process or a zombie behind.
std::optional<std::string> run(const Command& command);

} // namespace ChildProcess
} // namespace qelvane
