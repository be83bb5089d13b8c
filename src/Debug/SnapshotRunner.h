#pragma once

#include "Core/Runtime/QaSwitches.h"
#include "Debug/PNGWriter.h"
#include "Debug/SceneRendering.h"
#include "Debug/SnapshotJob.h"
#include "Debug/SnapshotRegistry.h"
#include "Debug/SnapshotRenderResult.h"
#include "Debug/SnapshotWorkerLauncher.h"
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
// catalogue. Both take the fixture and the --only prefixes and return the process's exit code. With one
// process, everything but PNG encoding runs on the calling thread and the renders are strictly sequential.
// With several, render processes (each serving serve()) draw and write the renders they are handed one at
// a time, and this process merges what they report in catalogue order: files, index, summary, printed text
// and exit code are a sequential run's.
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
        // More than one, with a launcher: the renders are shared out among that many render processes.
        std::size_t processes = 1;
        SnapshotWorkerLauncher* workers = nullptr;
        // How a render process catches what one render prints; none leaves it where it goes.
        std::function<void(const std::function<void()>& render, std::string& out, std::string& err)> captureOutput =
            nullptr;
        // Runs once before the first render process starts: a start-up message printed once per process
        // (the graphics application's) is then printed here once, as a sequential run prints it.
        std::function<void()> beforeWorkers = nullptr;
        // The run's QA switches, handed to the scene catalogues.
        QaSwitches qa = {};
    };

    explicit SnapshotRunner(Setup setup) : m_setup(std::move(setup)) {}

    // 0 when every render and the index were written; 1 when any render failed, when --only matched
    // nothing, when the index could not be written (standard error names it), or when the folder could not
    // be made (then nothing is rendered).
    int run(const std::filesystem::path& directory, MetricsFixture fixture, const std::vector<std::string>& only);

    // One line per scene: name, provider and appearances, tab-separated. 1 when --only matched nothing,
    // which standard error says as --snapshot does.
    int list(MetricsFixture fixture, const std::vector<std::string>& only);

    // A render process's side of run(): collects the same scenes, then draws and writes each render the
    // channel names ("<index>\t<file>\n") and answers with its SnapshotRenderResult line, until the
    // channel ends. 0 then; 1 when the run could no longer be answered.
    int serve(const std::filesystem::path& directory, MetricsFixture fixture, const std::vector<std::string>& only,
              SnapshotChannel channel);

private:
    struct Outcome {
        std::vector<SnapshotFileRecord> written;
        std::vector<SnapshotFailure> failures;
    };
    // One render of the run, in order; a repeated file name is a failure without a render.
    struct PlannedRender {
        const SnapshotJob* job = nullptr;
        std::optional<SnapshotAppearance> appearance;
        std::string file;
        bool duplicate = false;
    };

    static std::vector<PlannedRender> plan(const std::vector<SnapshotJob>& jobs);
    Outcome renderAll(const std::vector<SnapshotJob>& jobs, const std::filesystem::path& directory);
    Outcome renderInWorkers(const std::vector<PlannedRender>& renders);
    SnapshotRenderResult renderHere(const PlannedRender& render, std::size_t index,
                                    const std::filesystem::path& directory);
    void printSummary(const std::filesystem::path& directory, MetricsFixture fixture,
                      const std::vector<std::string>& only, const Outcome& outcome, long long elapsedMs) const;

    Setup m_setup;
};

} // namespace qelvane
