/*
 * Draws a list of images ahead on a background thread and hands them over once, finishing on the
 * caller's thread what was not reached. Both sides work on one shared block: a step's state is
 * changed under its mutex, and whoever moves a step on from waiting draws it, so no image is drawn
 * twice. The raster lock is taken before the mutex, and the mutex is never held while an image is
 * drawn.
 */
#include "UI/Sky/SkyArtPrefetch.h"

#include "Core/Util/RasterLock.h"

#include <utility>

namespace qelvane {

std::shared_ptr<SkyArtPrefetch::Shared> SkyArtPrefetch::prepare(std::vector<SkyRaster::Request> requests)
{
    auto shared = std::make_shared<Shared>();
    shared->steps.assign(requests.size(), Step::waiting);
    shared->art.resize(requests.size());
    // Sizes are set up front, so an entry has its size even if its image fails to render. They
    // must be read before the requests are moved away below.
    for (std::size_t i = 0; i < requests.size(); ++i)
        shared->art[i].size = requests[i].size;
    shared->requests = std::move(requests);
    return shared;
}

std::shared_ptr<SkyArtPrefetch> SkyArtPrefetch::start(std::vector<SkyRaster::Request> requests)
{
    std::shared_ptr<Shared> shared = prepare(std::move(requests));
    // The job keeps what it draws from alive, should the sky that asked for it go first.
    if (!RasterLock::startInBackground([shared] { drawAhead(*shared); }))
        return nullptr;
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<SkyArtPrefetch>(new SkyArtPrefetch(std::move(shared)));
}

std::shared_ptr<SkyArtPrefetch> SkyArtPrefetch::startAfterThisTurn(std::vector<SkyRaster::Request> requests,
                                                                   MainLoop& loop)
{
    std::shared_ptr<Shared> shared = prepare(std::move(requests));
    loop.post([shared] {
        {
            const std::lock_guard lock(shared->mutex);
            // The build may have taken or cancelled the art before this task ran; then no job is
            // started.
            if (shared->taken || shared->cancelled)
                return;
        }
        (void)RasterLock::startInBackground([shared] { drawAhead(*shared); });
    });
    return std::shared_ptr<SkyArtPrefetch>(new SkyArtPrefetch(std::move(shared)));
}

void SkyArtPrefetch::drawAhead(Shared& shared)
{
    for (std::size_t i = 0; i < shared.requests.size(); ++i) {
        // A step is drawing only inside this section: a taker holding the raster lock never finds one, so
        // waiting for it cannot block the section it waits for.
        RasterLock::run([&] {
            {
                const std::lock_guard lock(shared.mutex);
                // Checked per image, so a cancel stops the work at the next one. Steps claimed by
                // take() are passed over; the others are still drawn while take() runs, and the
                // two share the work.
                if (shared.cancelled || shared.steps[i] != Step::waiting)
                    return;
                shared.steps[i] = Step::drawing;
            }
            // Read without the mutex, which works because the requests never change after
            // prepare().
            const SkyRaster::Request& request = shared.requests[i];
            std::optional<gfx::Image> image = SkyRaster::render(request.size, request.origin, request.draw);
            {
                const std::lock_guard lock(shared.mutex);
                shared.art[i].image = std::move(image);
                // Set even when rendering gave no image; otherwise take() would wait for this step
                // for ever.
                shared.steps[i] = Step::drawn;
                ++shared.drawnAhead;
            }
            shared.changed.notify_all();
        });
    }
}

SkyRaster::Art SkyArtPrefetch::take()
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    if (shared.taken || shared.cancelled)
        return {};
    shared.taken = true;
    for (std::size_t i = 0; i < shared.steps.size(); ++i) {
        if (shared.steps[i] == Step::waiting) {
            // Claimed before the mutex is released, so the background thread skips this step.
            // Releasing it during the drawing lets that thread go on publishing its own images.
            shared.steps[i] = Step::taken;
            const SkyRaster::Request& request = shared.requests[i];
            lock.unlock();
            std::optional<gfx::Image> image = SkyRaster::render(request.size, request.origin, request.draw);
            lock.lock();
            shared.art[i].image = std::move(image);
            continue;
        }
        // Returns at once for a drawn step and sleeps only while the image is being drawn.
        shared.changed.wait(lock, [&] { return shared.steps[i] != Step::drawing; });
    }
    // By now every step is drawn or taken, so the background thread writes no more art and it can
    // be moved out.
    return std::move(shared.art);
}

void SkyArtPrefetch::cancel()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = true;
}

std::size_t SkyArtPrefetch::drawnAhead() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->drawnAhead;
}

} // namespace qelvane
