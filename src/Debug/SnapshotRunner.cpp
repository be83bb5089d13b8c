#include "Debug/SnapshotRunner.h"

#include "Debug/SnapshotIndex.h"
#include "Debug/SnapshotJob.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <deque>
#include <ostream>
#include <poll.h>
#include <set>
#include <system_error>
#include <iterator>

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
        m_setup.err << "qelvane: cannot create " << directory.string() << ": " << error.message() << "\n" << std::flush;
        return 1;
    }

    const std::shared_ptr<AppModel> model = m_setup.makeModel(fixture);
    const std::vector<SnapshotJob> jobs = SnapshotJob::collect(m_setup.registry, {*model, fixture, m_setup.qa}, only);
    const auto started = PNGWriter::Clock::now();
    if (jobs.empty() && !only.empty())
        m_setup.err << "qelvane: --only " << joined(only) << " matched no scenes\n" << std::flush;

    const Outcome outcome = renderAll(jobs, directory);

    // The tools that compare snapshot folders read the index: a run without one has failed, whatever it drew.
    std::error_code indexError;
    const bool indexed = SnapshotIndex{std::string(MetricsFixtures::rawValue(fixture)),
                                       only,
                                       m_setup.app,
                                       std::chrono::system_clock::now(),
                                       outcome.written,
                                       outcome.failures}
                             .write(directory, indexError);
    if (!indexed)
        m_setup.err << "qelvane: cannot write " << (directory / SnapshotIndex::fileName).string() << ": "
                    << indexError.message() << "\n"
                    << std::flush;

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(PNGWriter::Clock::now() - started);
    printSummary(directory, fixture, only, outcome, elapsed.count());
    if (!indexed || !outcome.failures.empty())
        return 1;
    return jobs.empty() && !only.empty() ? 1 : 0;
}

int SnapshotRunner::list(MetricsFixture fixture, const std::vector<std::string>& only)
{
    const std::shared_ptr<AppModel> model = m_setup.makeModel(fixture);
    const std::vector<SnapshotJob> jobs = SnapshotJob::collect(m_setup.registry, {*model, fixture, m_setup.qa}, only);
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

std::vector<SnapshotRunner::PlannedRender> SnapshotRunner::plan(const std::vector<SnapshotJob>& jobs)
{
    std::vector<PlannedRender> renders;
    std::set<std::string> usedNames;
    for (const SnapshotJob& job : jobs) {
        for (const auto appearance : SnapshotJob::renders(job.scene)) {
            std::string name = SnapshotJob::fileName(job.scene.name, appearance);
            // File names, not scene names, must be unique: "a-light" without appearances collides with the
            // light render of "a".
            const bool duplicate = !usedNames.insert(name).second;
            renders.push_back({&job, appearance, std::move(name), duplicate});
        }
    }
    return renders;
}

SnapshotRunner::Outcome SnapshotRunner::renderAll(const std::vector<SnapshotJob>& jobs,
                                                  const std::filesystem::path& directory)
{
    const std::vector<PlannedRender> renders = plan(jobs);
    const auto drawn = std::ranges::count_if(renders, [](const PlannedRender& render) { return !render.duplicate; });
    if (m_setup.workers && m_setup.processes > 1 && drawn > 1)
        return renderInWorkers(renders);

    Outcome outcome;
    PNGWriter writer(m_setup.writeSlots, m_setup.writeFile);
    for (const PlannedRender& render : renders) {
        const SnapshotJob& job = *render.job;
        if (render.duplicate) {
            outcome.failures.push_back({render.file, SnapshotFailureReason::duplicateName, job.provider});
            continue;
        }
        const auto renderStarted = PNGWriter::Clock::now();
        std::optional<gfx::Image> image = m_setup.renderer.render(job.scene, render.appearance);
        if (!image || image->widthPx() < 1 || image->heightPx() < 1) {
            outcome.failures.push_back({render.file, SnapshotFailureReason::noImage, job.provider});
            continue;
        }
        // Blocks only while every write slot is busy; earlier PNGs encode while this loop renders on.
        writer.write(std::move(*image), directory / render.file, job.provider, renderStarted);
    }
    PNGWriter::Results results = writer.finish();
    outcome.written = std::move(results.written);
    outcome.failures.insert(outcome.failures.end(), std::make_move_iterator(results.failures.begin()),
                            std::make_move_iterator(results.failures.end()));
    return outcome;
}

SnapshotRenderResult SnapshotRunner::renderHere(const PlannedRender& render, std::size_t index,
                                                const std::filesystem::path& directory)
{
    const SnapshotJob& job = *render.job;
    const auto started = PNGWriter::Clock::now();
    std::optional<gfx::Image> image = m_setup.renderer.render(job.scene, render.appearance);
    if (!image || image->widthPx() < 1 || image->heightPx() < 1)
        return {index, std::nullopt, SnapshotFailure{render.file, SnapshotFailureReason::noImage, job.provider}};
    PNGWriter::Outcome outcome = PNGWriter::store(*image, directory / render.file, job.provider, started,
                                                  m_setup.writeFile);
    const bool writerFailure = outcome.failure.has_value();
    return {index, std::move(outcome.written), std::move(outcome.failure), writerFailure};
}

int SnapshotRunner::serve(const std::filesystem::path& directory, MetricsFixture fixture,
                          const std::vector<std::string>& only, SnapshotChannel channel)
{
    const std::shared_ptr<AppModel> model = m_setup.makeModel(fixture);
    const std::vector<SnapshotJob> jobs = SnapshotJob::collect(m_setup.registry, {*model, fixture, m_setup.qa}, only);
    const std::vector<PlannedRender> renders = plan(jobs);
    while (const std::optional<std::string> line = channel.receive()) {
        const std::size_t tab = line->find('\t');
        const std::string file = tab == std::string::npos ? *line : line->substr(tab + 1);
        std::size_t index = renders.size();
        if (tab != std::string::npos)
            std::from_chars(line->data(), line->data() + tab, index);
        SnapshotRenderResult result;
        if (index < renders.size() && !renders[index].duplicate && renders[index].file == file) {
            const auto draw = [&] { result = renderHere(renders[index], index, directory); };
            std::string out, err;
            if (m_setup.captureOutput)
                m_setup.captureOutput(draw, out, err);
            else
                draw();
            result.out = std::move(out);
            result.err = std::move(err);
        } else {
            // This process's catalogue differs from the run's: nothing it draws can be trusted.
            const std::string provider = index < renders.size() ? renders[index].job->provider : std::string();
            result = {index, std::nullopt, SnapshotFailure{file, SnapshotFailureReason::workerMismatch, provider}};
        }
        if (!channel.send(result.line()))
            return 1;
    }
    return 0;
}

SnapshotRunner::Outcome SnapshotRunner::renderInWorkers(const std::vector<PlannedRender>& renders)
{
    SnapshotWorkerLauncher& launcher = *m_setup.workers;
    std::vector<std::optional<SnapshotRenderResult>> results(renders.size());
    std::deque<std::size_t> pending;
    for (std::size_t i = 0; i < renders.size(); ++i) {
        if (renders[i].duplicate)
            results[i] = SnapshotRenderResult{
                i, std::nullopt,
                SnapshotFailure{renders[i].file, SnapshotFailureReason::duplicateName, renders[i].job->provider}};
        else
            pending.push_back(i);
    }
    const auto failed = [&renders](std::size_t i, std::string reason) {
        return SnapshotRenderResult{i, std::nullopt,
                                    SnapshotFailure{renders[i].file, std::move(reason), renders[i].job->provider}};
    };

    struct Worker {
        int id;
        SnapshotChannel channel;
        std::optional<std::size_t> current;
    };
    std::vector<Worker> workers;
    // Hands the next render to `worker`, or tells it there is no more.
    const auto hand = [&pending, &renders](Worker& worker) {
        if (pending.empty()) {
            worker.channel.endSending();
            return;
        }
        const std::size_t index = pending.front();
        if (worker.channel.send(std::to_string(index) + "\t" + renders[index].file + "\n")) {
            pending.pop_front();
            worker.current = index;
        } else {
            worker.channel.endSending(); // gone: its end shows next, and the render waits for another
        }
    };
    // Every start hands out a render or finds it gone, so a worker that cannot live cannot loop forever.
    std::size_t startsLeft = m_setup.processes + renders.size();
    const auto startWorker = [&]() -> bool {
        if (startsLeft == 0)
            return false;
        --startsLeft;
        std::optional<SnapshotWorkerLauncher::Worker> started = launcher.start();
        if (!started)
            return false;
        workers.push_back({started->id, std::move(started->channel), std::nullopt});
        hand(workers.back());
        return true;
    };

    // What each render printed is passed on in render order, as a sequential run prints it.
    std::size_t printed = 0;
    const auto printReady = [&] {
        bool any = false;
        for (; printed < results.size() && results[printed]; ++printed) {
            m_setup.out << results[printed]->out;
            m_setup.err << results[printed]->err;
            any = any || !results[printed]->out.empty() || !results[printed]->err.empty();
        }
        if (any) {
            m_setup.out.flush();
            m_setup.err.flush();
        }
    };

    if (m_setup.beforeWorkers)
        m_setup.beforeWorkers();
    for (std::size_t i = 0; i < std::min(m_setup.processes, pending.size()); ++i) {
        if (!startWorker())
            break;
    }
    while (!workers.empty()) {
        std::vector<pollfd> polls;
        for (const Worker& worker : workers)
            polls.push_back({worker.channel.fd(), POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        std::vector<std::size_t> ended;
        for (std::size_t w = 0; w < workers.size(); ++w) {
            if (polls[w].revents == 0)
                continue;
            Worker& worker = workers[w];
            bool open = worker.channel.fill();
            while (open) {
                const std::optional<std::string> line = worker.channel.takeLine();
                if (!line)
                    break;
                std::optional<SnapshotRenderResult> result = SnapshotRenderResult::parse(*line);
                if (!result || !worker.current || result->index != *worker.current) {
                    open = false; // a worker that answers out of turn is not trusted further
                    break;
                }
                if (result->failure) // the run's own names, whatever the worker saw
                    result->failure->provider = renders[result->index].job->provider;
                results[result->index] = std::move(*result);
                worker.current.reset();
                hand(worker);
            }
            if (!open)
                ended.push_back(w);
        }
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            Worker& worker = workers[*it];
            worker.channel.close();
            const std::string how = launcher.finish(worker.id);
            if (worker.current)
                results[*worker.current] = failed(*worker.current,
                                                  std::string(SnapshotFailureReason::workerEnded) +
                                                      (how.empty() ? "" : " (" + how + ")"));
            workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(*it));
        }
        // A worker that ended is replaced while renders wait.
        for (std::size_t missing = ended.size(); missing > 0 && !pending.empty(); --missing) {
            if (!startWorker())
                break;
        }
        printReady();
    }
    for (const std::size_t index : pending)
        results[index] = failed(index, SnapshotFailureReason::workerNotStarted);
    printReady();

    Outcome outcome;
    std::vector<SnapshotFailure> writerFailures;
    for (std::optional<SnapshotRenderResult>& result : results) {
        if (result->written)
            outcome.written.push_back(std::move(*result->written));
        else if (result->writerFailure)
            writerFailures.push_back(std::move(*result->failure));
        else
            outcome.failures.push_back(std::move(*result->failure));
    }
    std::ranges::move(writerFailures, std::back_inserter(outcome.failures));
    return outcome;
}

void SnapshotRunner::printSummary(const std::filesystem::path& directory, MetricsFixture fixture,
                                  const std::vector<std::string>& only, const Outcome& outcome,
                                  long long elapsedMs) const
{
    std::string text = "snapshot: wrote " + std::to_string(outcome.written.size()) + " PNGs to " + directory.string() +
        " in " + std::to_string(elapsedMs) + " ms (fixture: " + std::string(MetricsFixtures::rawValue(fixture));
    text += only.empty() ? ")\n" : ", only: " + joined(only) + ")\n";
    for (const SnapshotFileRecord& record : outcome.written)
        text += "  " + record.file + "\n";
    for (const SnapshotFailure& failure : outcome.failures)
        text += "snapshot: FAILED " + failure.file + " (" + failure.reason + ")\n";
    m_setup.out << text << std::flush;
}

} // namespace qelvane
