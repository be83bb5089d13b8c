#include "Platform/Shell/TrayInk.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(TrayInk, TheInkStandsOutFromWhatThePanelShows)
{
    const gfx::Color gtkText = gfx::Color::hex(0x2e3436); // what a light GTK theme's tray says its text is
    struct Case {
        const char* what;
        std::optional<gfx::Color> background, trayForeground;
        gfx::Color desktopInk, ink;
    };
    const Case cases[] = {
        // Xfce's default light panel, no theme daemon: the desktop says nothing (white), the pixels decide.
        {"light panel, tray text dark", gfx::Color::hex(0xf6f5f4), gtkText, gfx::Color::white(), gtkText},
        {"LXQt's light panel, no tray colours", gfx::Color::hex(0xedeceb), std::nullopt, gfx::Color::white(),
         gfx::Color::black()},
        // A panel painted dark while the theme's text stays dark: the tray's colour would vanish.
        {"dark panel, tray text dark", gfx::Color::hex(0x202124), gtkText, gfx::Color::black(), gfx::Color::white()},
        {"dark panel, tray text light", gfx::Color::hex(0x303040), gfx::Color::hex(0xeeeeec), gfx::Color::black(),
         gfx::Color::hex(0xeeeeec)},
        {"no pixels, tray colour known", std::nullopt, gtkText, gfx::Color::white(), gtkText},
        {"nothing known", std::nullopt, std::nullopt, gfx::Color::white(), gfx::Color::white()},
    };
    for (const Case& c : cases) {
        const gfx::Color ink = TrayInk::choose(c.background, c.trayForeground, c.desktopInk);
        EXPECT_NEAR(ink.r, c.ink.r, 1e-9) << c.what;
        EXPECT_NEAR(ink.g, c.ink.g, 1e-9) << c.what;
        EXPECT_NEAR(ink.b, c.ink.b, 1e-9) << c.what;
        if (c.background) {
            EXPECT_GE(TrayInk::contrast(ink, *c.background), TrayInk::kLeastContrast) << c.what;
        }
    }
}

// A strip of a panel as the screen shows it: its fill with task buttons, words and our own icon on it.
std::vector<std::uint32_t> strip(std::uint32_t top, std::uint32_t bottom, std::uint32_t words, std::uint32_t icon)
{
    const int w = 400, h = 32;
    std::vector<std::uint32_t> pixels;
    const auto mix = [](std::uint32_t a, std::uint32_t b, double t) {
        std::uint32_t out = 0;
        for (int shift : {16, 8, 0})
            out |= std::uint32_t(std::lround(((a >> shift) & 0xff) * (1 - t) + ((b >> shift) & 0xff) * t)) << shift;
        return out;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = mix(top, bottom, double(y) / (h - 1));
            if (x < 160 && y > 4 && y < 28 && (x % 7 < 2 || y % 6 == 0))
                p = words; // a task button's label
            else if (x >= 340 && x < 372 && y < 32 && (x + y) % 3 != 0)
                p = icon; // our mascot, two thirds of its square inked
            pixels.push_back(p);
        }
    return pixels;
}

// What the panel shows comes from its pixels: the colour most of them share, not their mean (the words and
// the icon on it pull a mean toward themselves), near colours counted together (a gradient).
TEST(TrayInk, ThePanelsColourIsWhatMostOfItsPixelsShow)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> pixels;
        std::uint32_t panel;
    };
    const Case cases[] = {
        {"LXQt's light panel, white icon on it", strip(0xedeceb, 0xedeceb, 0x000000, 0xffffff), 0xedeceb},
        {"a light gradient, dark words", strip(0xefefef, 0xe4e4e4, 0x202020, 0x000000), 0xe9e9e9},
        {"a dark panel, light words", strip(0x262630, 0x262630, 0xf0f0f0, 0xffffff), 0x262630},
    };
    for (const Case& c : cases) {
        const std::optional<gfx::Color> shown = TrayInk::typical(c.pixels);
        ASSERT_TRUE(shown) << c.what;
        const gfx::Color panel = gfx::Color::hex(c.panel);
        EXPECT_NEAR(shown->r, panel.r, 6 / 255.0) << c.what;
        EXPECT_NEAR(shown->g, panel.g, 6 / 255.0) << c.what;
        EXPECT_NEAR(shown->b, panel.b, 6 / 255.0) << c.what;
        // The ink then stands out from the panel, whatever the desktop's preference says.
        for (const gfx::Color desktop : {gfx::Color::white(), gfx::Color::black()})
            EXPECT_GE(TrayInk::contrast(TrayInk::choose(shown, std::nullopt, desktop), panel), TrayInk::kLeastContrast)
                << c.what;
    }
    EXPECT_FALSE(TrayInk::typical({})) << "no pixels: nothing known";
}

} // namespace
} // namespace qelvane
