#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

// Turns parts of the painted sky into bitmaps once, for the live sky's layers: `image` rasterises a part of
// a painter drawing (and can be recorded, replayed and captured, so a build's art can be staged or reused),
// `cg` a small sprite, `staged` a whole build spread over many main-loop turns. Images are premultiplied
// sRGB at 2 pixels per point, upright, drawn through RasterLock::draw. The modes are static state of the
// main thread, at rest between turns. Main thread only.
struct SkyRaster {
    using Draw = std::function<void(gfx::Canvas&)>;

    // A postponed image: what `image` was asked while recording; `draw` holds what it draws by value.
    struct Request {
        gfx::Size size;
        gfx::Point origin;
        Draw draw;
    };
    // One entry of a build's art, in request order; the image may be absent.
    struct ArtEntry {
        gfx::Size size;
        std::optional<gfx::Image> image;
    };
    using Art = std::vector<ArtEntry>;
    struct Replay {
        Art images;
        std::size_t next = 0;
    };

    // While set, `image` appends its request and returns nothing.
    static std::optional<std::vector<Request>> recording;
    // While set, `image` hands out saved images in order instead of drawing.
    static std::optional<Replay> replay;
    // While set, every image `image` returns is appended with its requested size.
    static std::optional<Art> captured;
    // Requests a replay could not serve, since launch; readers take differences.
    static std::uint64_t replayMisses;
    // Milliseconds of each step of the last staged build that ran to its end.
    static std::vector<double> lastStagedStepsMs;

    // The part of `draw`'s drawing (y down, its own points) in the rectangle of `size` at `origin`. None for
    // a side under 1 pt, one that is not a number or one over 16,384 px.
    static std::optional<gfx::Image> image(gfx::Size size, gfx::Point origin, const Draw& draw);
    // Always draws: the rasterising behind `image`.
    static std::optional<gfx::Image> render(gfx::Size size, gfx::Point origin, const Draw& draw);
    // A sprite drawn in its own points (origin top left, y down), ceil(2 × side) pixels each way; none under
    // one pixel or over 16,384. Never recorded, replayed or captured.
    static std::optional<gfx::Image> cg(gfx::Size size, const Draw& draw);

    static constexpr int maxSidePixels = 16384;

    // The `image` requests `run` makes, none of them drawn.
    static std::vector<Request> record(const std::function<void()>& run);

    // A staged build: the build is run once recording its `image` requests, each request is rendered in
    // a turn of its own after a 1 ms pause, and after one more pause the build runs again replaying them.
    // `done` gets the second run's result, or none when the build was cancelled on the way.
    class Staged {
    public:
        void cancel() { m_cancelled = true; }
        bool isCancelled() const { return m_cancelled; }
        bool isFinished() const { return m_finished; }

    private:
        friend struct SkyRaster;
        bool m_cancelled = false;
        bool m_finished = false;
        std::vector<Request> m_requests;
        Art m_art;
        std::vector<double> m_steps;
        ScopedTimer m_timer;
    };
    template<class T>
    static std::shared_ptr<Staged> staged(MainLoop& loop, std::function<T()> build,
                                          std::function<void(std::optional<T>)> done,
                                          std::shared_ptr<Staged> handle = std::make_shared<Staged>());

private:
    static double millisecondsSince(std::chrono::steady_clock::time_point start);
    static void recordPass(Staged& staged, const std::function<void()>& run);
    static void nextStep(MainLoop& loop, std::shared_ptr<Staged> staged, std::function<void()> finalPass,
                         std::function<void()> cancelled);
};

template<class T>
std::shared_ptr<SkyRaster::Staged> SkyRaster::staged(MainLoop& loop, std::function<T()> build,
                                                     std::function<void(std::optional<T>)> done,
                                                     std::shared_ptr<Staged> handle)
{
    recordPass(*handle, [&build] { (void)build(); });
    nextStep(
        loop, handle,
        [handle, build, done] {
            replay = Replay{std::move(handle->m_art), 0};
            const auto start = std::chrono::steady_clock::now();
            std::optional<T> result = build();
            handle->m_steps.push_back(millisecondsSince(start));
            replay.reset();
            lastStagedStepsMs = std::move(handle->m_steps);
            handle->m_finished = true;
            done(std::move(result));
        },
        [handle, done] {
            handle->m_finished = true;
            done(std::nullopt);
        });
    return handle;
}

} // namespace qelvane
