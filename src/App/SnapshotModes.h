#pragma once

#include "Model/LaunchOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace qelvane {

class SnapshotRegistry;

// The --snapshot and --list-scenes modes: the scene registry, a fresh in-memory root model per run on
// the chosen fixture (normal without --fixture), the offscreen renderer and the --only prefixes.
class SnapshotModes {
public:
    // Either mode as the process runs it: the app's registry, standard output and error, and this
    // process's launch arguments for the in-memory settings.
    static int fromCommandLine(const LaunchOptions& options);

    struct Io {
        const SnapshotRegistry& registry;
        std::vector<std::string> launchArguments;
        std::ostream& out;
        std::ostream& err;
    };
    // Either mode on the given registry and streams, rendering offscreen; any other mode gives 1.
    static int run(const LaunchOptions& options, const Io& io);
};

} // namespace qelvane
