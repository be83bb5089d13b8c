#include "Debug/SnapshotRunner.h"

#include "Debug/SnapshotIndex.h"
#include "Debug/SnapshotJob.h"

#include <ostream>
#include <set>
#include <system_error>

namespace qelvane {
namespace {

std::string joined(const std::vector<std::string>& prefixes)
{
    std::string text;
    for (const std::string& prefix : prefixes) {
        if (!text.empty())
            text += ",";
        text += prefix;
    }
    return text;
}

} // namespace

int SnapshotRunner::run(const std::filesystem::path& directory, MetricsFixture fixture,
                        const std::vector<std::string>& only)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        m_setup.err << "qelvane: cannot create " << directory.string() << ": " << error.message() << "\n"
                    << std::flush;
        return 1;
    }

    const std::shared_ptr<AppModel> model = m_setup.makeModel(fixture);
    const std::vector<SnapshotJob> jobs = SnapshotJob::collect(m_setup.registry, {*model, fixture}, only);
    const auto started = PNGWriter::Clock::now();
    if (jobs.empty() && !only.empty())
        m_setup.err << "qelvane: --only " << joined(only) << " matched no scenes\n" << std::flush;

    const Outcome outcome = renderAll(jobs, directory);

    // An index that cannot be written leaves the outcome as it is.
    SnapshotIndex{std::string(MetricsFixtures::rawValue(fixture)), only, m_setup.app,
                  std::chrono::system_clock::now(), outcome.written, outcome.failures}
        .write(directory);

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(PNGWriter::Clock::now() - started);
    printSummary(directory, fixture, only, outcome, elapsed.count());
    if (!outcome.failures.empty())
        return 1;
    return jobs.empty() && !only.empty() ? 1 : 0;
}

int SnapshotRunner::list(MetricsFixture fixture, const std::vector<std::string>& only)
{
    const std::shared_ptr<AppModel> model = m_setup.makeModel(fixture);
    const std::vector<SnapshotJob> jobs = SnapshotJob::collect(m_setup.registry, {*model, fixture}, only);
    if (jobs.empty()) {
        if (only.empty())
            return 0;
        m_setup.err << "qelvane: --only " << joined(only) << " matched no scenes\n" << std::flush;
        return 1;
    }
    std::string text;
    for (const SnapshotJob& job : jobs)
        text += job.scene.name + "\t" + job.provider + "\t" + SnapshotJob::appearanceList(job.scene) + "\n";
    m_setup.out << text << std::flush;
    return 0;
}

SnapshotRunner::Outcome SnapshotRunner::renderAll(const std::vector<SnapshotJob>& jobs,
                                                  const std::filesystem::path& directory)
{
    Outcome outcome;
    std::set<std::string> usedNames;
    PNGWriter writer(m_setup.writeSlots, m_setup.writeFile);
    for (const SnapshotJob& job : jobs) {
        for (const auto appearance : SnapshotJob::renders(job.scene)) {
            std::string name = SnapshotJob::fileName(job.scene.name, appearance);
            // File names, not scene names, must be unique: "a-light" without appearances collides with the
            // light render of "a".
            if (!usedNames.insert(name).second) {
                outcome.failures.push_back({std::move(name), SnapshotFailureReason::duplicateName, job.provider});
                continue;
            }
            const auto renderStarted = PNGWriter::Clock::now();
            std::optional<gfx::Image> image = m_setup.renderer.render(job.scene, appearance);
            if (!image || image->widthPx() < 1 || image->heightPx() < 1) {
                outcome.failures.push_back({std::move(name), SnapshotFailureReason::noImage, job.provider});
                continue;
            }
            // Blocks only while every write slot is busy; earlier PNGs encode while this loop renders on.
            writer.write(std::move(*image), directory / name, job.provider, renderStarted);
        }
    }
    PNGWriter::Results results = writer.finish();
    outcome.written = std::move(results.written);
    outcome.failures.insert(outcome.failures.end(), std::make_move_iterator(results.failures.begin()),
                            std::make_move_iterator(results.failures.end()));
    return outcome;
}

void SnapshotRunner::printSummary(const std::filesystem::path& directory, MetricsFixture fixture,
                                  const std::vector<std::string>& only, const Outcome& outcome,
                                  long long elapsedMs) const
{
    std::string text = "snapshot: wrote " + std::to_string(outcome.written.size()) + " PNGs to "
        + directory.string() + " in " + std::to_string(elapsedMs) + " ms (fixture: "
        + std::string(MetricsFixtures::rawValue(fixture));
    text += only.empty() ? ")\n" : ", only: " + joined(only) + ")\n";
    for (const SnapshotFileRecord& record : outcome.written)
        text += "  " + record.file + "\n";
    for (const SnapshotFailure& failure : outcome.failures)
        text += "snapshot: FAILED " + failure.file + " (" + failure.reason + ")\n";
    m_setup.out << text << std::flush;
}

} // namespace qelvane
