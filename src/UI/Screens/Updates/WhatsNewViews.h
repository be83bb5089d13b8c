#pragma once

#include "Model/Updates/WhatsNew.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The four-point star of the sparkles: quadratic curves through the top, right, bottom and left points,
// pulled in towards the centre (control points at 0.28 of the radius).
struct SparkleStar {
    static gfx::Path path(const gfx::Rect& rect);
};

// The Fish coin with three twinkling stars. Every change of `trigger` plays the stars from where they
// are: down to 0 over each star's delay, a spring up to 1.15, a spring back to 0.85, then out to 0 over
// 0.5 s. Without live animation the stars stand still at 0.85.
struct SparklingFish {
    int trigger = 0;
    double size = 15;
    bool operator==(const SparklingFish&) const = default;

    struct Star {
        double x, y, size, delay; // fractions of `size`, and seconds
    };
    static const std::vector<Star>& stars();
    static constexpr double stillValue = 0.85;
    // A star's value `t` seconds after a twinkle began from `start`.
    static double starValue(double t, double delay, double start);
    // How long a twinkle of a star lasts.
    static double twinkleSeconds(double delay) { return delay + 0.22 + 0.3 + 0.5; }

    struct Local {
        std::optional<Date> twinkleStart; // the last trigger change, live only
        int lastTrigger = 0;
        bool seen = false;
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

// The header's capsule announcing that the mascot "got an upgrade"; a click runs `action`. Live it
// enters with the bouncy spring 0.75 s after it comes on screen and twinkles three times (1.0, 2.7 and
// 4.4 s); without live animation it is at full size at once and never twinkles. Always drawn light.
struct WhatsNewPill {
    // The pill as the full header shows it while What's New waits: named after the mascot in the tray (its
    // catalogue name, else its identifier capitalised), opening the sheet on the snappy spring (the fade
    // under reduced motion), entering scaled from 0.8 at its leading edge with a fade. None without content.
    static std::optional<views::View> forHeader(class AppModel& model, bool reduceMotion);
    static std::string displayName(const MascotID& id);

    WhatsNew whatsNew;
    std::string mascotName;
    views::Action<> action{};
    bool operator==(const WhatsNewPill&) const = default;

    static constexpr double height = 22;
    static std::string tooltip(const std::string& version) { return "See what's new in Qelvane " + version; }
    static std::string spokenLabel(const std::string& mascotName, const std::string& version)
    {
        return mascotName + " got an upgrade to Qelvane " + version + ". See what's new";
    }
    // Scale before entering 0.7, then 1, or 1.03 while hovered.
    static double scale(bool shown, bool hovered) { return !shown ? 0.7 : hovered ? 1.03 : 1.0; }

    struct Local {
        Observable<bool> shown{false};
        Observable<bool> hovered{false};
        Observable<int> twinkle{0};
        std::vector<ScopedTimer> timers;
        bool started = false;
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

// The modal card over the panel while What's New is showing: a painted hero with the celebrating mascot,
// "What's new in <version>", the dated subtitle, the notes (scrolling live, whole and clipped in
// captures) fading at their bottom edge, and "Nice!" (also Return). A click beside the card closes too.
struct WhatsNewSheet {
    WhatsNew whatsNew;
    MascotID mascot;
    std::string mascotName;
    views::Action<> close{};
    bool operator==(const WhatsNewSheet&) const = default;

    // "<name> got an upgrade · March 2, 2025" when the notes' date reads as yyyy-MM-dd, else without
    // the date; the date in the user's locale (or `locale`).
    static std::string subtitle(const ReleaseNotes& notes, const std::string& mascotName);
    static std::string subtitle(const ReleaseNotes& notes, const std::string& mascotName, std::string_view locale);
    // The calendar day of a "yyyy-MM-dd" text; none when it is not one.
    struct Day {
        int year, month, day;
        bool operator==(const Day&) const = default;
    };
    static std::optional<Day> parseDay(std::string_view text);

    static constexpr double heroHeight = 92;
    static constexpr double fadeHeight = 16;

    struct Local {
        Observable<bool> shown{false};
        Observable<double> notesHeight{-1}; // none measured yet
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
