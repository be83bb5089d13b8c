#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Graphics/Geometry.h"

#include <functional>
#include <string>

namespace qelvane {

class SkyLiveRunner;
class SkyRunnerFrames;
struct SkyLiveInput;
struct SkyPainter;

// The runner's moments: a pet, the first opening's drop-in, a celebration, a coin pickup and a mascot swap.
// Times are media times. Each reads where the runner stands and adds animations to its layers (and short-lived
// layers to its effects and host), leaving the runner's own state alone. Main thread only.
class SkyLiveMoments {
public:
    SkyLiveMoments(SkyLiveRunner& runner, MainLoop& loop, std::function<double()> mediaNow, SkyRunnerFrames* frames);

    // A pet: a hop on the runner's group and three hearts rising from the mascot; `painter` is the newest
    // stack's.
    void pet(double at, const SkyPainter& painter);
    // The first opening: the mascot falls in from above the top edge, sliding from `fromX` to its place.
    void dropIn(double fromX, double now);
    // A celebration: a crouch, a 14-pt hop and a 3-pt second hop.
    void celebrate(double at);
    // A Fish coin rolls up to the mascot, pops and flies to `pill` (the Fish balance).
    void pickup(double at, const SkyPainter& painter, gfx::Point pill);
    // The old mascot `from` runs off to the right, dust bursts and the new one (already updated) runs in.
    void swap(const MascotID& from, const SkyLiveInput& input, double now);

    // The text of a time in an animation key: the shortest decimal that reads back as the same double.
    static std::string keyTime(double t);

private:
    SkyLiveRunner& m_runner;
    MainLoop& m_loop;
    std::function<double()> m_now;
    SkyRunnerFrames* m_frames;
};

} // namespace qelvane
