#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Date.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/View.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyEngine.h"
#include "UI/Screens/Onboarding/OnboardingBackdrop.h"
#include "UI/Screens/Onboarding/OnboardingMenuBar.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane {

class MascotRenderer;

// The running scene that heads the first run: a strip of the header's sky with the mascot running on its
// ground, large and in colour. A pretend load drives it (faster ground, a breeze at high load, speed lines);
// a sleepy mascot trots on to a cozy stretch before it naps; the outro flies it into a drawn tray bar (at
// the top, or at the bottom where the desktop's tray is).
// Live it redraws on every frame-clock tick; in captures and under reduced motion it is drawn once, frozen.
struct OnboardingDiorama {
    MascotID mascot;
    MascotMood mood = MascotMood::running;
    double load = 0;
    double cyclesPerSecond = 1;
    std::optional<double> outro{}; // seconds into the outro, given (frozen scenes)
    std::optional<Date> outroStart{}; // when the outro began (live)
    bool operator==(const OnboardingDiorama&) const = default;

    // Where a sleepy mascot stands: idle, seeking a cozy stretch, or parked on one.
    struct NapSpot {
        bool isParked = false;
        std::optional<double> seekStart; // seconds since the reference date
        bool seeking() const { return !isParked && seekStart.has_value(); }
        void reset()
        {
            isParked = false;
            seekStart.reset();
        }
        // One live sleeping frame at `now`: whether it still seeks; `cozy(trees)` judges the predicted spot.
        template<typename Cozy>
        bool step(double now, Cozy cozy)
        {
            if (isParked)
                return false;
            if (!seekStart)
                seekStart = now;
            if (cozy(now - *seekStart < 3)) {
                isParked = true;
                return false;
            }
            return true;
        }
    };

    static constexpr double groundRepeat = 1200;
    static constexpr double treeRepeat = 2160;
    static constexpr double runnerHeight = 62;
    static constexpr double frameHeight = 72;
    static const std::array<std::pair<double, double>, 4>& clearSpots();
    // The tree row's positions in its 2160 pt repeat, in generation order (the painter's own rule).
    static const std::vector<double>& treeXs();

    // 0 below a load of 0.6, then (load − 0.6) × 1.5 + 0.55, at most 1.
    static double breezy(double load);
    // The scene's conditions at `date`: the breeze of the load; no ground load during the outro.
    static SkyConditions conditions(Date date, bool dark, double load, bool resting, double cps, bool inOutro);
    // Whether the ground under the mascot is a clear stretch (and with `trees`, no tree 28 to 64 pt ahead).
    static bool isCozy(double distance, double mascotX, bool trees);
    // The frozen picture's scene time: 87 / (1 + 3 breezy).
    static double frozenTime(double breezy) { return 87 / (1 + 3 * breezy); }
    // 16 at 56 pt and lower, 23 at 128 pt and higher.
    static double groundInset(double height);
    static gfx::Rect runnerRect(gfx::Size canvas, double imageWidth, double imageHeight);
    // Speed-line strength: none below 0.7 (or resting, seeking, in the outro, reduced motion), 0.6 at 0.9.
    static std::optional<double> speedLines(bool running, double load, bool reduceMotion);
    // The flight into the bar's slot at outro time T: the drawn rectangle and its opacity; none once gone.
    struct Flight {
        gfx::Rect rect;
        double opacity = 1;
    };
    static std::optional<Flight> flight(double T, const gfx::Rect& runner, const gfx::Rect& slot);
    // Whether the mascot is tinted at this nightness (above 0.6).
    static bool tinted(double nightness) { return nightness > 0.6; }

    // One frame into `canvas` (y down) at `size`: the sky, the runner and, in the outro, the bar.
    struct FrameInputs {
        MascotID mascot;
        MascotMood mood;
        double load;
        double cps;
        std::optional<double> outro;
        Date date;
        bool dark;
        bool live;
        bool reduceMotion;
        MascotRenderer* renderer;
        OnboardingMenuBar::TrayLook tray{}; // what the outro's bar shows of this desktop
    };
    // A live frame stamps the backdrop from `backdrop` when one is given and can.
    static void drawFrame(gfx::Canvas& canvas, gfx::Size size, const FrameInputs& in, SkyEngine& engine, NapSpot& nap,
                          OnboardingBackdrop* backdrop = nullptr);

    struct Local {
        std::shared_ptr<SkyEngine> engine = std::make_shared<SkyEngine>();
        std::shared_ptr<NapSpot> nap = std::make_shared<NapSpot>();
        std::shared_ptr<OnboardingBackdrop> backdrop = std::make_shared<OnboardingBackdrop>();
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
