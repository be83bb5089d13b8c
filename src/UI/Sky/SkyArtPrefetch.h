#pragma once

#include "Core/Runtime/MainLoop.h"
#include "UI/Sky/SkyRaster.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qelvane {

// A build's art drawn ahead on a background thread while the main thread gets on with other work (a panel
// opening builds its views and lays them out before the sky is first drawn), and taken by the build when it
// runs. The requests come from a recording pass, which is cheap; they are drawn in order, each in a raster
// lock section of its own, so drawing elsewhere waits for one image at most. What the build reaches before
// the background thread did, it draws itself; an image being drawn, it waits for.
class SkyArtPrefetch {
public:
    // Starts drawing `requests` through RasterLock::startInBackground; none when no background thread
    // takes the job.
    static std::shared_ptr<SkyArtPrefetch> start(std::vector<SkyRaster::Request> requests);
    // The same, handed to the background from a task posted on `loop`: the turn that asked (a panel building
    // its views) ends before the drawing holds the raster lock it may need itself. When no background thread
    // takes the job then, nothing is drawn ahead and take() draws it all.
    static std::shared_ptr<SkyArtPrefetch> startAfterThisTurn(std::vector<SkyRaster::Request> requests, MainLoop& loop);

    // Every image in request order, the ones not drawn yet drawn here on the calling thread. Once only: a
    // second call returns nothing.
    SkyRaster::Art take();
    // What is not drawn yet will not be, and take() returns nothing; what is being drawn finishes.
    void cancel();
    // Images the background thread drew, for tests.
    std::size_t drawnAhead() const;

private:
    enum class Step : std::uint8_t { waiting, drawing, drawn, taken };
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<SkyRaster::Request> requests;
        SkyRaster::Art art;
        std::vector<Step> steps;
        std::size_t drawnAhead = 0;
        bool taken = false;
        bool cancelled = false;
    };
    explicit SkyArtPrefetch(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    static std::shared_ptr<Shared> prepare(std::vector<SkyRaster::Request> requests);
    static void drawAhead(Shared& shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace qelvane
