#pragma once

#include "Debug/PNGWriter.h"
#include "Debug/SceneRendering.h"
#include "Debug/SnapshotJob.h"
#include "Debug/SnapshotRegistry.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;

// The engine of the two headless QA modes: --snapshot renders every registered scene in each of its
// appearances to PNG files in a folder with an index.json beside them; --list-scenes prints the scene
// catalogue. Both take the fixture and the --only prefixes and return the process's exit code. Everything
// but PNG encoding runs on the calling thread; the renders are strictly sequential.
class SnapshotRunner {
public:
    // The run's root model for a fixture: in memory, wired, not started. Never null.
    using ModelFactory = std::function<std::shared_ptr<AppModel>(MetricsFixture)>;

    struct Setup {
        const SnapshotRegistry& registry;
        ModelFactory makeModel;
        SceneRendering& renderer;
        std::string app; // "<name> <version> (<build>)", for the index
        std::ostream& out;
        std::ostream& err;
        std::size_t writeSlots = PNGWriter::defaultSlotCount();
        PNGWriter::FileWriter writeFile = PNGWriter::writePng;
    };

    explicit SnapshotRunner(Setup setup) : m_setup(std::move(setup)) {}

    // 0 when every render was written; 1 when any failed, when --only matched nothing, or when the folder
    // could not be made (then nothing is rendered).
    int run(const std::filesystem::path& directory, MetricsFixture fixture, const std::vector<std::string>& only);

    // One line per scene: name, provider and appearances, tab-separated. 1 when --only matched nothing,
    // which standard error says as --snapshot does.
    int list(MetricsFixture fixture, const std::vector<std::string>& only);

private:
    struct Outcome {
        std::vector<SnapshotFileRecord> written;
        std::vector<SnapshotFailure> failures;
    };

    Outcome renderAll(const std::vector<SnapshotJob>& jobs, const std::filesystem::path& directory);
    void printSummary(const std::filesystem::path& directory, MetricsFixture fixture,
                      const std::vector<std::string>& only, const Outcome& outcome, long long elapsedMs) const;

    Setup m_setup;
};

} // namespace qelvane
