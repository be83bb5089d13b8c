#pragma once

#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/BipedGeometry.h"
#include "Mascot/Kit/Rigs/GallopTracks.h"
#include "Mascot/Kit/Rigs/QuadrupedGeometry.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qelvane::testing {

// Paints one silhouette part the way a painter would: recorded while measuring, black ink on the
// template, the given colour in colour.
void paintPart(const MascotDrawPass& pass, const gfx::Path& path, const RGBAColor& color);

// A four-legged stand-in on the rig kit: a small cat-like rig, the cat's gallop, plain rest poses and a
// band touch that exaggerates the stride.
class StandInQuadruped final : public RiggedMascot<QuadrupedPose> {
public:
    explicit StandInQuadruped(std::string id = "standIn", std::vector<double> bands = {}, bool dust = true);

    MascotID id() const override { return MascotID(m_id); }
    gfx::Size menuBarSize() const override { return {30, 18}; }
    RGBAColor signatureColor() const override { return {0.9, 0.6, 0.3, 1}; }
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.3; }
    const std::vector<double>& loadBands() const override { return m_bands; }

    MascotPalette palette() const override;
    bool kicksDust() const override { return m_dust; }
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    void applyBand(QuadrupedPose& pose, MascotMood mood, int band, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const QuadrupedRig& rig() const { return m_rig; }
    mutable std::atomic<int> bodyDraws{0};

private:
    std::string m_id;
    std::vector<double> m_bands;
    bool m_dust;
    QuadrupedRig m_rig;
    gfx::Path m_bean;
};

// An upright stand-in on the two-legged rig, with a tail and a wider colour picture than its icon.
class StandInBiped final : public RiggedMascot<BipedPose> {
public:
    StandInBiped();

    MascotID id() const override { return "standInBiped"; }
    gfx::Size menuBarSize() const override { return {24, 18}; }
    double colorAspectRatio() const override { return 13.0 / 9.0; }
    RGBAColor signatureColor() const override { return {0.3, 0.7, 0.4, 1}; }
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.25; }
    const std::vector<double>& loadBands() const override { return m_bands; }
    int runFrameCount(MascotRenderTarget target) const override
    {
        return target == MascotRenderTarget::color ? 12 : 10;
    }

    MascotPalette palette() const override { return {.fill = {0.3, 0.7, 0.4, 1}}; }
    bool kicksDust() const override { return true; }
    BipedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(BipedPose&, MascotMood, double) const override {}
    MascotAnchors drawBody(const BipedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

private:
    std::vector<double> m_bands;
    BipedRig m_rig;
    gfx::Path m_torso;
};

// A pose for a box-shaped stand-in: its height, how far it floats, and the two readings of every pose.
struct BoxPose {
    double height = 4;
    double lift = 0;
    double eyeOpen = 1;
    double grounded = 0;

    static BoxPose blend(const BoxPose& a, const BoxPose& b, double t)
    {
        return {a.height + t * (b.height - a.height), a.lift + t * (b.lift - a.lift),
                a.eyeOpen + t * (b.eyeOpen - a.eyeOpen), a.grounded + t * (b.grounded - a.grounded)};
    }
    friend bool operator==(const BoxPose&, const BoxPose&) = default;
};

// A box 6 wide standing at x 0...6 with a head on top, posed by plain functions a test sets. It keeps a
// log of every body drawing and lets a test hook into the drawing.
class BoxCharacter final : public RiggedMascot<BoxPose> {
public:
    struct Draw {
        bool measuring = false;
        MascotExpression expression;
        double unit = 0;
        gfx::AffineTransform transform;
    };

    std::string name = "box";
    gfx::Size size{24, 18};
    std::vector<double> bands;
    bool dust = true;
    double aspectRatio = 0; // 0: the default answer
    std::function<BoxPose(MascotClip, double, MascotRenderTarget)> poser = [](MascotClip, double, MascotRenderTarget) {
        return BoxPose{};
    };
    std::function<void(const MascotDrawPass&)> onDraw;
    mutable std::vector<Draw> draws;
    mutable std::vector<std::string> events;

    MascotID id() const override { return MascotID(name); }
    gfx::Size menuBarSize() const override { return size; }
    double colorAspectRatio() const override
    {
        return aspectRatio > 0 ? aspectRatio : RiggedMascot<BoxPose>::colorAspectRatio();
    }
    RGBAColor signatureColor() const override { return {0.2, 0.4, 0.8, 1}; }
    CycleRate cycleRate() const override { return {0.5, 2.0}; }
    double strideMeters() const override { return 0.2; }
    const std::vector<double>& loadBands() const override { return bands; }

    MascotPalette palette() const override { return {.fill = {0.2, 0.4, 0.8, 1}}; }
    bool kicksDust() const override { return dust; }
    BoxPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override
    {
        return poser(clip, phase, target);
    }
    void adjust(BoxPose&, MascotMood, double) const override {}
    MascotAnchors drawBody(const BoxPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;
    void finish(const MascotAnchors&, double, const MascotDrawPass&) const override { events.push_back("finish"); }
};

} // namespace qelvane::testing
