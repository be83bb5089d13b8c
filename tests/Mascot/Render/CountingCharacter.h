#pragma once

// A character for frame-cache and animator tests: it draws one small block whose place follows the
// phase (so frames differ), counts every drawing and keeps the requests it was given.

#include "Mascot/Model/MascotCharacter.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Toolkit/Graphics/Canvas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qelvane::testing {

class CountingCharacter final : public MascotCharacter {
public:
    explicit CountingCharacter(std::string id = "counter", int frames = 8, std::vector<double> bands = {})
        : m_id(std::move(id)), m_frames(frames), m_bands(std::move(bands))
    {}

    MascotID id() const override { return MascotID(m_id); }
    gfx::Size menuBarSize() const override { return {30, 18}; }
    double colorAspectRatio() const override { return 5.0 / 3.0; }
    RGBAColor signatureColor() const override { return RGBAColor{0.2, 0.4, 0.8, 1.0}; }
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.5; }
    int frameCount(MascotMood mood, MascotRenderTarget target) const override
    {
        const auto found = frameCounts.find({mood, target});
        return found != frameCounts.end() ? found->second : m_frames;
    }
    void draw(const MascotDrawRequest& request, gfx::Canvas& canvas) const override
    {
        ++draws;
        requests.push_back(request);
        const double x = request.phase * (request.size.width - 4);
        canvas.fillRect({x, 2, 4, request.blink ? 2.0 : 6.0}, gfx::Color::black());
    }
    const std::vector<double>& loadBands() const override { return m_bands; }
    void releaseMemos() const override { ++memoReleases; }

    // Frame counts that differ from the default, per mood and target.
    std::map<std::pair<MascotMood, MascotRenderTarget>, int> frameCounts;
    mutable int draws = 0;
    mutable int memoReleases = 0;
    mutable std::vector<MascotDrawRequest> requests;

private:
    std::string m_id;
    int m_frames;
    std::vector<double> m_bands;
};

// A library whose roster is the given characters; unknown identifiers draw the first one.
inline MascotLibrary libraryOf(std::vector<std::shared_ptr<CountingCharacter>> characters)
{
    std::vector<MascotLibrary::Factory> factories;
    for (const auto& character : characters)
        factories.push_back([character] { return character; });
    auto first = characters.front();
    return MascotLibrary(std::move(factories), [first] { return first; });
}

} // namespace qelvane::testing
