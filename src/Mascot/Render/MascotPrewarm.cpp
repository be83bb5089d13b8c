#include "Mascot/Render/MascotRenderer.h"

#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotRasterizer.h"
#include "Mascot/Render/MascotSharedFrames.h"

#include <array>
#include <cassert>
#include <utility>

namespace qelvane {

// Lists being prepared one frame per loop turn: a single colour list (whose key is pending) or the
// warm-up run of a mascot's common lists (which ignores pending, like a caller that renders at once).
class MascotRenderer::PrewarmTask {
public:
    struct Job {
        Key key;
        gfx::Size size;
        std::vector<double> phases;
        std::vector<gfx::Image> frames;
    };

    std::shared_ptr<const MascotCharacter> character;
    std::vector<Job> jobs;
    std::size_t job = 0;
    bool singleKey = false;
    std::uint64_t epoch = 0;
    Done done;
};

namespace {

struct WarmUpEntry {
    MascotRenderTarget target;
    MascotMood mood;
    std::optional<MascotMood> from;
};

// The lists a freshly equipped mascot most likely shows first: its loops and the changes between them.
constexpr std::array<WarmUpEntry, 11> kWarmUpList{{
    {MascotRenderTarget::menuBarTemplate, MascotMood::running, std::nullopt},
    {MascotRenderTarget::color, MascotMood::running, std::nullopt},
    {MascotRenderTarget::menuBarTemplate, MascotMood::sitting, std::nullopt},
    {MascotRenderTarget::color, MascotMood::sitting, std::nullopt},
    {MascotRenderTarget::menuBarTemplate, MascotMood::sleeping, std::nullopt},
    {MascotRenderTarget::color, MascotMood::sleeping, std::nullopt},
    {MascotRenderTarget::menuBarTemplate, MascotMood::sitting, MascotMood::running},
    {MascotRenderTarget::menuBarTemplate, MascotMood::sleeping, MascotMood::sitting},
    {MascotRenderTarget::menuBarTemplate, MascotMood::running, MascotMood::sleeping},
    {MascotRenderTarget::menuBarTemplate, MascotMood::running, MascotMood::sitting},
    {MascotRenderTarget::menuBarTemplate, MascotMood::sitting, MascotMood::sleeping},
}};

} // namespace

void MascotRenderer::prewarm(const MascotID& id, MascotMood mood, MascotAccessories accessories, std::uint8_t loadBand,
                             double colorHeight, Done done)
{
    assert(m_loop.isLoopThread());
    startSingleKeyTask(colorKey(id, mood, accessories, colorHeight, loadBand), std::move(done));
}

void MascotRenderer::prewarmTransition(const MascotID& id, MascotMood from, MascotMood to,
                                       MascotAccessories accessories, std::uint8_t loadBand, double colorHeight)
{
    assert(m_loop.isLoopThread());
    if (!MascotStage::needsTransition(from, to))
        return;
    startSingleKeyTask(transitionKey(id, MascotRenderTarget::color, from, to, accessories, colorHeight, loadBand));
}

void MascotRenderer::prewarmIfShowingColor(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                           std::uint8_t loadBand)
{
    if (!m_lastHeaderColorUse)
        return;
    if (secondsFromDuration(m_loop.now() - *m_lastHeaderColorUse) >= kHeaderShowingSeconds)
        return;
    prewarm(id, mood, accessories, loadBand, kHeaderHeight);
}

void MascotRenderer::startSingleKeyTask(const Key& key, Done done)
{
    if (m_pending.contains(key))
        return;
    if (m_cache.contains(key)) {
        if (done)
            done();
        return;
    }
    MascotLibrary::CharacterPointer character = m_library.sharedCharacter(key.id);
    if (std::optional<MascotFrameList> shared = MascotSharedFrames::find(character, key)) {
        store(key, std::move(*shared));
        if (done)
            done();
        return;
    }
    m_pending.insert(key);
    auto task = std::make_shared<PrewarmTask>();
    task->character = std::move(character);
    task->singleKey = true;
    task->epoch = m_purgeEpoch;
    task->done = std::move(done);
    PrewarmTask::Job job{key, listSize(*task->character, key), phases(*task->character, key), {}};
    job.frames.reserve(job.phases.size());
    task->jobs.push_back(std::move(job));
    m_loop.post(m_lifetime.guard([this, task] { runStep(task); }));
}

void MascotRenderer::prewarm(const MascotID& id, double colorHeight, Done done)
{
    assert(m_loop.isLoopThread());
    auto task = std::make_shared<PrewarmTask>();
    task->character = m_library.sharedCharacter(id);
    task->epoch = m_purgeEpoch;
    task->done = std::move(done);
    const MascotCharacter& character = *task->character;
    for (const WarmUpEntry& entry : kWarmUpList) {
        const bool color = entry.target == MascotRenderTarget::color;
        const Key key{id,
                      entry.target,
                      entry.mood,
                      {},
                      color ? quantizedColorHeight(colorHeight) : character.menuBarSize().height,
                      entry.from,
                      0,
                      false,
                      false};
        if (m_cache.contains(key))
            continue;
        if (std::optional<MascotFrameList> shared = MascotSharedFrames::find(task->character, key)) {
            store(key, std::move(*shared));
            continue;
        }
        task->jobs.push_back({key, listSize(character, key), phases(character, key), {}});
    }
    if (task->jobs.empty()) {
        if (task->done)
            task->done();
        return;
    }
    m_loop.post(m_lifetime.guard([this, task] { runStep(task); }));
}

void MascotRenderer::runStep(std::shared_ptr<PrewarmTask> task)
{
    while (task->job < task->jobs.size()) {
        PrewarmTask::Job& job = task->jobs[task->job];
        if (job.frames.size() < job.phases.size()) {
            const MascotDrawRequest frame = request(job.key, job.phases[job.frames.size()], job.size);
            if (!m_drawing) {
                frameDrawn(task, MascotRasterizer::frame(*task->character, frame));
                return;
            }
            auto deliver = m_lifetime.guard(
                [this, task](std::optional<gfx::Image>& image) { frameDrawn(task, std::move(image)); });
            m_drawing->submit([character = task->character, frame, deliver, &loop = m_loop]() mutable {
                auto image = MascotRasterizer::frame(*character, frame);
                loop.post([deliver, image = std::move(image)]() mutable { deliver(image); });
            });
            return;
        }
        if (!finishKey(*task))
            return;
        ++task->job;
    }
    if (task->done)
        task->done();
}

void MascotRenderer::frameDrawn(const std::shared_ptr<PrewarmTask>& task, std::optional<gfx::Image> image)
{
    PrewarmTask::Job& job = task->jobs[task->job];
    if (image)
        job.frames.push_back(std::move(*image));
    else
        job.phases.erase(job.phases.begin() + static_cast<std::ptrdiff_t>(job.frames.size()));
    // One frame per turn: give the loop back for a moment before the next.
    m_loop.postAfter(kPrewarmPause, Duration::zero(), m_lifetime.guard([this, task] { runStep(task); }));
}

bool MascotRenderer::finishKey(PrewarmTask& task)
{
    PrewarmTask::Job& job = task.jobs[task.job];
    MascotFrameList frames(std::move(job.frames), job.size);
    MascotSharedFrames::keep(task.character, job.key, frames);
    // Started before the latest purge: its frames would refill what the purge just released.
    if (task.epoch != m_purgeEpoch)
        return !task.singleKey;
    if (task.singleKey && m_pending.erase(job.key) == 0)
        return false;
    if (!m_cache.contains(job.key))
        store(job.key, std::move(frames));
    return true;
}

} // namespace qelvane
