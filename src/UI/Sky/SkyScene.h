#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/View.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyEngine.h"
#include "UI/Sky/SkyPainter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class MascotRenderer;
class ProcessIconCache;
struct SkyLiveController;
class ReduceMotionSource;

// The app working the computer hardest, as the sky shows it.
struct SkyCulprit {
    std::string name;
    std::optional<std::string> path; // the program's path, for its icon

    bool operator==(const SkyCulprit&) const = default;
};

// The desktop's own reduce-motion setting, read at every draw; none: only the environment and the QA switch.
struct SkyReduceMotionSourceKey {
    using Value = ReduceMotionSource*;
    static Value defaultValue() { return nullptr; }
};

// Puts the header sky on screen. Frozen or in a capture it draws one still moment with SkyPainter; otherwise
// the live layers, which answer what a tap hit; a new `petToken` pets the runner. The runner's frames come from the
// root model's renderer (AppModelKey); without a model the sky has no runner.
struct SkyScene {
    // A still moment: scene time (s), ground distance (pt) and the runner's gait phase.
    struct Frozen {
        double time = 0;
        double distance = 0;
        double phase = 0;
        bool operator==(const Frozen&) const = default;
    };

    SkyConditions conditions;
    MascotID mascot = "cat";
    MascotMood mood = MascotMood::running;
    MascotAccessories accessories;
    std::uint8_t loadBand = 0;
    std::optional<GoldenFishFrame> fish;
    std::vector<double> pickups;
    std::vector<double> celebrations;
    std::optional<Frozen> frozen;
    views::Action<void()> onPet;
    views::Action<void(double)> onCatchFish;
    int swapToken = 0;
    std::optional<MascotID> swapFrom;
    std::optional<double> dropInX;
    int petToken = 0;
    std::optional<SkyCulprit> culprit;
    views::Action<void()> onCulprit;
    // Where the view will be laid out, when known before layout (live, the first build's art is drawn
    // meanwhile).
    std::optional<gfx::Size> expectedSize;

    // The callbacks always compare equal, so new closures with equal values never rebuild the scene.
    bool operator==(const SkyScene&) const = default;

    // The weak link to the live sky, made once per scene.
    struct Local {
        std::shared_ptr<SkyLiveController> live; // made on the first live evaluation
    };
    views::View body(views::Ctx& cx, Local& local) const;

    // A tap at `point` (the scene's space) at the wall-clock time `now`, routed by what the live sky says it
    // hit: the fish is caught, the runner petted (then `onPet`), the culprit's icon opens its app's list.
    void tapped(const SkyLiveController& live, gfx::Point point, double now) const;

    // One spoken line: "Day sky, rain, windy".
    std::string accessibilitySummary() const;

    // The moment a capture draws when none is given.
    static constexpr Frozen snapshotMoment{5.25, 820, 0.3};

    // The painter of a still moment at `size`: the target sky of the conditions without easing. `runner` is
    // the runner's frame, `culpritIcon` the culprit's bitmap.
    SkyPainter stillPainter(gfx::Size size, const Frozen& moment, std::optional<gfx::Image> runner,
                            std::optional<gfx::Image> culpritIcon, bool reduceMotion) const;
    // The runner's colour frame at the gait phase; none without a renderer.
    std::optional<gfx::Image> runnerFrame(MascotRenderer* renderer, double phase) const;
    // The culprit's icon: the program's own (no generic fallback), else the bundled generic glyph.
    static std::optional<gfx::Image> culpritIcon(const std::optional<SkyCulprit>& culprit, ProcessIconCache* cache);
    // The bundled generic program glyph as a 64 × 64 px bitmap (the same image object every time).
    static const gfx::Image& genericIcon();
};

} // namespace qelvane
