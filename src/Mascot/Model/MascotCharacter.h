#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Util/RGBAColor.h"
#include "Mascot/Model/MascotDrawRequest.h"
#include "Core/Mascot/MascotMood.h"
#include "Mascot/Model/MascotRenderTarget.h"
#include "Toolkit/Graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelvane {

namespace gfx {
class Canvas;
}

// Animation cycles per second: `lower` at load 0, `upper` at load 1.
struct CycleRate {
    double lower = 0;
    double upper = 0;

    friend bool operator==(const CycleRate&, const CycleRate&) = default;
};

// One mascot the user can own. Implementations are immutable and built once per process by the library;
// they may be read from any thread, and drawing happens under the process-wide raster lock.
class MascotCharacter {
public:
    virtual ~MascotCharacter() = default;

    virtual MascotID id() const = 0;
    // Points of a menu-bar template frame, for example 30 by 18.
    virtual gfx::Size menuBarSize() const = 0;
    // Width over height of a colour frame; a frame of height h is round(h * ratio) points wide.
    virtual double colorAspectRatio() const = 0;
    virtual RGBAColor signatureColor() const = 0;
    virtual CycleRate cycleRate() const = 0;
    // Metres covered by one running cycle, for distance reporting.
    virtual double strideMeters() const = 0;
    virtual int frameCount(MascotMood mood, MascotRenderTarget target) const = 0;
    // Draws the frame into a canvas that the caller has cleared and scaled so that request.size fills it.
    virtual void draw(const MascotDrawRequest& request, gfx::Canvas& canvas) const = 0;
    // Ascending load thresholds in 0..1 (at most 255); empty for a character with one picture.
    virtual const std::vector<double>& loadBands() const = 0;

    // Drops what the character keeps to draw its frames faster (poses solved and measured); the next
    // frames drawn make it again. Its count of kept entries, for checking that the drop happened.
    virtual void releaseMemos() const {}
    virtual std::size_t memoEntries() const { return 0; }

    // The band to draw for a state's band: resting moods and characters without bands draw band 0, and a
    // band beyond the thresholds draws the last one.
    std::uint8_t drawBand(std::uint8_t band, MascotMood mood) const;
};

} // namespace qelvane
