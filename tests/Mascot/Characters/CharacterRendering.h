#pragma once

// Rendering helpers for character tests: a frame through the stage into a padded image (so that ink
// past the picture's edge can be seen), the roster sweep every character runs, and the review sheet.

#include "Mascot/Kit/FitCache.h"
#include "Mascot/Kit/MascotStageProps.h"
#include "Mascot/Kit/ProbeCanvas.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>

namespace qelvane::testing {

// The picture size the renderer asks for: the menu-bar size, or a colour frame `colorHeight` tall.
gfx::Size pictureSize(const MascotCharacter& character, MascotRenderTarget target, double colorHeight = 44);

// One rendered frame: the image covers the picture plus `pad` points on every side.
struct RenderedFrame {
    gfx::Image image;
    double pad = 0;
    gfx::Size picture;
    int nonFinite = 0; // path points or transforms that were not finite
    int saveDepth = 0; // unbalanced saves left behind

    // Pixels with alpha above `minAlpha` (0...255) outside the picture, counting `slackPt` of the picture's
    // edge as inside.
    int inkOutside(int minAlpha = 24, double slackPt = 0.25) const;
    // How far (points) the farthest such pixel lies past the picture's edge; 0 when none does.
    double overflowPt(int minAlpha = 24) const;
    int inkedPixels() const;
    // Every pixel is black ink (any alpha): what a template may hold.
    bool inkOnly() const;
};

// Props the stage would draw around the body, left out: what stays inside the canvas is the character's
// and the stage's business, while rain and sleep letters may drift past the edge by design.
class NoStageProps final : public MascotStageProps {
public:
    void speedLines(const MascotAnchors&, const MascotDrawPass&) const override {}
    void rain(const MascotAnchors&, const MascotDrawPass&) const override {}
    void drawFront(MascotOverlay, const MascotAnchors&, const MascotDrawPass&) const override {}
};

// Renders through the stage with the standard props (`props` null) or the given ones.
template<MascotPose Pose>
RenderedFrame renderFrame(const RiggedMascot<Pose>& character, const MascotDrawRequest& request, double scale = 2,
                          double pad = 3, const MascotStageProps* props = nullptr)
{
    const gfx::Size padded{request.size.width + 2 * pad, request.size.height + 2 * pad};
    RenderedFrame frame{*gfx::Image::createForPoints(padded, scale), pad, request.size};
    gfx::RasterCanvas raster(frame.image);
    raster.translate(pad, pad);
    ProbeCanvas probe(raster);
    MascotStage::draw(character, request, probe, FitCache::shared(), props ? *props : MascotStageProps::standard());
    frame.nonFinite = probe.nonFinitePoints;
    frame.saveDepth = probe.saveDepth;
    return frame;
}

// The request of one plain frame.
MascotDrawRequest frameRequest(const MascotCharacter& character, MascotRenderTarget target, MascotMood mood,
                               double phase, int band = 0, MascotAccessories accessories = {});

// A description of a request for failure messages.
std::string describe(const MascotDrawRequest& request);

// Points by which a mood's frames may reach past the canvas edge: a known overflow of a character, each
// with a note of its cause where the sweep is called. Every other mood stays inside.
using SweepAllowance = std::map<MascotMood, double>;

// A bare frame (no props) must be finite, balanced, inked, inside its canvas, and on the template target
// black ink only, unless `stickers`: a face with a sticker (the painter draws those in colour on either target,
// and the tray shows a template by its coverage alone).
template<MascotPose Pose>
void expectSoundFrame(const RiggedMascot<Pose>& character, const MascotDrawRequest& request, double allowancePt = 0,
                      bool stickers = false)
{
    const std::string what = std::string(character.id().rawValue()) + " " + describe(request);
    const NoStageProps noProps;
    const RenderedFrame bare = renderFrame(character, request, 2, 3, &noProps);
    EXPECT_EQ(bare.nonFinite, 0) << what;
    EXPECT_EQ(bare.saveDepth, 0) << what;
    EXPECT_GT(bare.inkedPixels(), 0) << what;
    EXPECT_EQ(bare.inkOutside(24, 0.25 + allowancePt), 0)
        << what << ": ink up to " << bare.overflowPt() << " pt outside the canvas";
    if (request.target == MascotRenderTarget::menuBarTemplate && !stickers) {
        EXPECT_TRUE(bare.inkOnly()) << what << ": colour in the template";
    }
}

// A frame with the stage's props (the mood's marks and the request's accessories): finite, balanced, and
// on the template target black ink only (stickers aside, as above).
template<MascotPose Pose>
void expectSoundDressedFrame(const RiggedMascot<Pose>& character, const MascotDrawRequest& request,
                             bool stickers = false)
{
    const std::string what = std::string(character.id().rawValue()) + " " + describe(request) + " with props";
    const RenderedFrame dressed = renderFrame(character, request, 2, 3);
    EXPECT_EQ(dressed.nonFinite, 0) << what;
    EXPECT_EQ(dressed.saveDepth, 0) << what;
    if (request.target == MascotRenderTarget::menuBarTemplate && !stickers) {
        EXPECT_TRUE(dressed.inkOnly()) << what << ": colour in the template";
    }
}

// Every mood × frame × load band of a character on one target through the stage, bare; then each mood at
// four phases with its props, every other one also wearing a backpack, a charge bolt and a hat.
// Characters call this from their own tests, once per target; `stickerMoods` are the moods whose faces
// carry a sticker.
template<MascotPose Pose>
void expectRosterSweep(const RiggedMascot<Pose>& character, MascotRenderTarget target,
                       const SweepAllowance& allowance = {}, const std::set<MascotMood>& stickerMoods = {})
{
    const MascotAccessories dressed{MascotAccessories::backpack, MascotAccessories::charging, MascotAccessories::santa};
    for (const MascotMood mood : allCases<MascotMood>()) {
        const int frames = character.frameCount(mood, target);
        const int bands = isResting(mood) ? 1 : static_cast<int>(character.loadBands().size()) + 1;
        const auto allowed = allowance.find(mood);
        const double slack = allowed == allowance.end() ? 0.0 : allowed->second;
        const bool stickers = stickerMoods.contains(mood);
        for (int band = 0; band < bands; ++band)
            for (int i = 0; i < frames; ++i)
                expectSoundFrame(character, frameRequest(character, target, mood, double(i) / frames, band), slack,
                                 stickers);
        for (int k = 0; k < 4; ++k)
            expectSoundDressedFrame(
                character, frameRequest(character, target, mood, k / 4.0, 0, k % 2 ? dressed : MascotAccessories{}),
                stickers);
    }
}

// Every mood change that plays in-between frames, at five points of its progress, on one target: each
// frame bare and sound as above, reaching at most `allowancePt` past the canvas edge.
template<MascotPose Pose>
void expectTransitionSweep(const RiggedMascot<Pose>& character, MascotRenderTarget target, double allowancePt = 0)
{
    for (const MascotMood from : allCases<MascotMood>())
        for (const MascotMood to : allCases<MascotMood>()) {
            if (!MascotStage::needsTransition(from, to))
                continue;
            for (const double progress : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                MascotDrawRequest request = frameRequest(character, target, to, progress);
                request.from = from;
                expectSoundFrame(character, request, allowancePt);
            }
        }
}

// Writes <build>/test-out/mascot/characters/<id>.png: a row per mood, each showing template frames at
// four phases (enlarged) and colour frames at the same phases; plus <id>-<mood>-template-1x.png and -2x.png
// of a running, a sitting and a sleeping frame on a light backdrop, the sizes a tray shows, each also blown
// up to eight screen pixels per pixel (-zoom.png). Returns the sheet's path.
std::filesystem::path writeCharacterSheet(const MascotCharacter& character,
                                          const std::function<gfx::Image(const MascotDrawRequest&, double)>& render);

template<MascotPose Pose>
std::filesystem::path writeCharacterSheet(const RiggedMascot<Pose>& character)
{
    return writeCharacterSheet(character, [&character](const MascotDrawRequest& request, double scale) {
        return renderFrame(character, request, scale, 0).image;
    });
}

} // namespace qelvane::testing
