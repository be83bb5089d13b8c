/*
 * Draws parts of the painted sky into bitmaps, at once or spread over main-loop turns. `image`
 * checks the size, then follows the static modes in a fixed order: a recording takes the request
 * and draws nothing, a replay hands out its next saved image, and otherwise `render` draws. A
 * staged build uses both modes: `recordPass` collects its requests, `nextStep` renders one per
 * timer turn, and the final pass replays that art by position. A request that does not match the
 * replay is drawn on the spot.
 */
#include "UI/Sky/SkyRaster.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <cmath>
#include <utility>

namespace qelvane {

std::optional<std::vector<SkyRaster::Request>> SkyRaster::recording;
std::optional<SkyRaster::Replay> SkyRaster::replay;
std::optional<SkyRaster::Art> SkyRaster::captured;
std::uint64_t SkyRaster::replayMisses = 0;
std::vector<double> SkyRaster::lastStagedStepsMs;

namespace {

// Pixels for a side in points at 2x, or none when it cannot be drawn: not a number, or too large.
std::optional<int> pixels(double points)
{
    if (!std::isfinite(points))
        return std::nullopt;
    // The limit is tested on the double, before the cast, because converting a value too large for
    // int is undefined. A side of 100.3 pt gives ceil(200.6) = 201 px.
    const double px = std::ceil(2 * points);
    if (px > SkyRaster::maxSidePixels)
        return std::nullopt;
    return static_cast<int>(px);
}

std::optional<gfx::Image> drawn(int widthPx, int heightPx, const std::function<void(gfx::Canvas&)>& draw)
{
    return RasterLock::draw([&]() -> std::optional<gfx::Image> {
        auto image = gfx::Image::create(widthPx, heightPx, 2);
        if (!image)
            return std::nullopt;
        {
            // The inner block destroys the canvas, which draws into `*image`, before the image is
            // returned.
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            draw(canvas);
        }
        return image;
    });
}

} // namespace

std::optional<gfx::Image> SkyRaster::image(gfx::Size size, gfx::Point origin, const Draw& draw)
{
    // Negating the comparison makes a NaN side fail too. A refused size is not recorded, does not
    // advance a replay and does not count as a miss.
    if (!(size.width >= 1 && size.height >= 1) || !pixels(size.width) || !pixels(size.height))
        return std::nullopt;
    if (recording) {
        recording->push_back({size, origin, draw});
        return std::nullopt;
    }
    std::optional<gfx::Image> result;
    bool served = false;
    if (replay) {
        // After a mismatch `next` stays put. With A and B saved, requests for A, C, B serve A,
        // draw C as a miss and still serve B.
        if (replay->next < replay->images.size() && replay->images[replay->next].size == size) {
            result = replay->images[replay->next].image;
            ++replay->next;
            // An entry whose image is absent counts as served, so a failed drawing is not tried
            // again.
            served = true;
        } else {
            ++replayMisses;
        }
    }
    if (!served)
        result = render(size, origin, draw);
    if (captured)
        captured->push_back({size, result});
    return result;
}

std::optional<gfx::Image> SkyRaster::render(gfx::Size size, gfx::Point origin, const Draw& draw)
{
    const auto w = pixels(size.width), h = pixels(size.height);
    if (!w || !h || *w < 1 || *h < 1)
        return std::nullopt;
    return drawn(*w, *h, [&](gfx::Canvas& canvas) {
        canvas.translate(-origin.x, -origin.y);
        draw(canvas);
    });
}

std::optional<gfx::Image> SkyRaster::cg(gfx::Size size, const Draw& draw)
{
    const auto w = pixels(size.width), h = pixels(size.height);
    if (!w || !h || *w < 1 || *h < 1)
        return std::nullopt;
    return drawn(*w, *h, draw);
}

double SkyRaster::millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<SkyRaster::Request> SkyRaster::record(const std::function<void()>& run)
{
    // An outer recording is set aside and restored, so it does not receive the requests made by
    // `run`.
    std::optional<std::vector<Request>> saved = std::exchange(recording, std::vector<Request>{});
    run();
    std::vector<Request> requests = std::move(*recording);
    recording = std::move(saved);
    return requests;
}

void SkyRaster::recordPass(Staged& staged, const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    staged.m_requests = record(run);
    staged.m_steps.push_back(millisecondsSince(start));
    staged.m_art.reserve(staged.m_requests.size());
}

void SkyRaster::nextStep(MainLoop& loop, std::shared_ptr<Staged> staged, std::function<void()> finalPass,
                         std::function<void()> cancelled)
{
    Staged* raw = staged.get();
    raw->m_timer = loop.postAfter(
        std::chrono::milliseconds(1), Duration::zero(), [&loop, staged, finalPass, cancelled] {
            if (staged->m_cancelled) {
                cancelled();
                return;
            }
            // The art's length is the progress counter: three requests take four timer turns, the
            // fourth running `finalPass`. `loop` is captured by reference and must outlive the
            // steps.
            const std::size_t index = staged->m_art.size();
            if (index == staged->m_requests.size()) {
                finalPass();
                return;
            }
            const Request& request = staged->m_requests[index];
            const auto start = std::chrono::steady_clock::now();
            staged->m_art.push_back({request.size, render(request.size, request.origin, request.draw)});
            staged->m_steps.push_back(millisecondsSince(start));
            nextStep(loop, staged, finalPass, cancelled);
        });
}

} // namespace qelvane
