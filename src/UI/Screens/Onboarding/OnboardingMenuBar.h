#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/Date.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;
class MascotRenderer;

// The two imitations of the desktop's tray bar in the first run, both with the tray item (the mascot and
// the text this tray shows beside it, if any), Wi-Fi, the battery and the clock with the weekday, right
// to left: the bar drawn over the diorama's outro (the mascot flies into its slot; at the top, or at the
// bottom for a tray along the bottom) and the mock strip with its callout.
namespace OnboardingMenuBar {

constexpr double height = 24;

// What the imitation shows of this desktop: the tray's text beside the mascot (none when the settings ask
// for none or the tray draws no text) and the form of the desktop's clock (none: the locale's).
struct TrayLook {
    std::optional<std::string> text;
    std::optional<bool> clock24Hour;
    bool bottom = false; // the tray runs along the bottom of the screen: so does the drawn bar
    bool operator==(const TrayLook&) const = default;
};
TrayLook look(AppModel& model);

// The bar's texts and the mascot's ink: white in the dark scheme, (29, 33, 64) in the light one.
gfx::Color ink(bool dark);
// The clock: the weekday and the short time, in the desktop's form.
std::string clockText(Date date, std::optional<bool> clock24Hour = std::nullopt);

struct Item {
    std::string text; // the text, or a symbol's name
    bool symbol = false;
    gfx::Font font;
    double x = 0; // left edge
    double width = 0;
};
struct Layout {
    std::vector<Item> items; // the clock, the battery, Wi-Fi, then the tray's text if it shows one
    gfx::Rect slot; // the mascot's place, ending 12 pt left of the last item
};
Layout layout(gfx::Size size, Date date, double slotWidth, const TrayLook& tray = {});

// The bar slides in from beyond its edge: -24 at 0 (+24 for a bottom bar), 0 from 0.35 s (ease-out cubic).
double offset(double T, bool bottom = false);
// The bar's top in a canvas `height` tall: 0, or the last 24 pt for a bottom bar.
double top(double canvasHeight, bool bottom);
// The mascot in the bar fades in from 0.8 to 1.05 s.
double mascotAlpha(double T);
// The ring around the slot from 0.95 to 1.45 s: its radius and its centre opacity; none outside.
struct Ring {
    double radius;
    double opacity;
};
std::optional<Ring> ring(double T);

// The bar at outro time T over the top (or the bottom) of `size`.
void draw(gfx::Canvas& canvas, gfx::Size size, double T, bool dark, Date date, const MascotID& mascot,
          MascotRenderer* renderer, const TrayLook& tray = {});

// The mascot's first template tray frame (running, no accessories); none when it has none.
std::optional<gfx::Image> trayFrame(const MascotID& mascot, MascotRenderer* renderer);
double slotWidth(const MascotID& mascot);

} // namespace OnboardingMenuBar

// The mock strip of the meet step: the tray item in a rounded chip with the other items and the clock,
// and under it the callout "That's me! Click me anytime." with its arrow under the chip (over it, pointing
// down, for a tray below the panel).
struct OnboardingMenuBarMock {
    MascotID mascot;
    std::string name;
    // A tray below the panel: the strip goes under the callout, whose arrow points down at the chip.
    TraySide traySide = TraySide::above;
    bool operator==(const OnboardingMenuBarMock&) const = default;

    static std::string spokenLabel(const std::string& name)
    {
        return name + " lives in your tray, next to the clock. Click it to open this panel.";
    }
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
