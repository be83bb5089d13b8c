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

} // namespace
} // namespace qelvane
