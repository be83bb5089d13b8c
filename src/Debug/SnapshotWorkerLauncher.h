#pragma once

#include "Debug/SnapshotChannel.h"

#include <optional>
#include <string>

namespace qelvane {

// Starts the render processes of a parallel snapshot run. Each one serves SnapshotRunner::serve at the
// far end of the channel it hands back.
class SnapshotWorkerLauncher {
public:
    struct Worker {
        int id = 0;
        SnapshotChannel channel;
    };

    virtual ~SnapshotWorkerLauncher() = default;

    // Absent when no worker could be started.
    virtual std::optional<Worker> start() = 0;

    // Once the worker's channel has ended and been closed: waits for the worker to end. Empty when it ended
    // well, otherwise how it ended ("signal 11", "exit status 3").
    virtual std::string finish(int id) = 0;
};

} // namespace qelvane
