#include "Platform/Shell/TrayLabelHosts.h"
#include "Platform/Shell/TrayProtocolChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qelvane {
namespace {

using Protocol = TrayProtocolChain::Protocol;

TrayProtocolChain::Desktop desktop(bool sni, const char* program, std::optional<long> sniPid, bool xembed,
                                   std::optional<long> xembedPid)
{
    TrayProtocolChain::Desktop d;
    d.statusNotifierHost = sni;
    d.statusNotifierHostProgram = program;
    d.statusNotifierHostPid = sniPid;
    d.xembedTray = xembed;
    d.xembedTrayPid = xembedPid;
    d.drawsLabel = [](std::string_view p) { return TrayLabelHosts::drawsLabel(p); };
    return d;
}

TEST(TrayProtocolChain, EachDesktopGetsTheProtocolThatCostsItsTrayLeast)
{
    struct Case {
        const char* what;
        TrayProtocolChain::Desktop desktop;
        std::optional<Protocol> chosen;
    };
    const Case cases[] = {
        // Xfce's status tray: one plugin process hosts both; XEmbed frames cost it nothing.
        {"xfce status tray", desktop(true, "wrapper-2.0", 4100, true, 4100), Protocol::xembed},
        {"xfce status tray in the panel", desktop(true, "xfce4-panel", 900, true, 900), Protocol::xembed},
        // KDE: the XEmbed tray is a proxy process that copies icons into items of its own.
        {"kde with its proxy", desktop(true, "kded6", 1200, true, 1300), Protocol::statusNotifierItem},
        // A host that draws the label keeps the item, which carries the text.
        {"label host also a tray", desktop(true, "gnome-shell", 700, true, 700), Protocol::statusNotifierItem},
        // The tray's window does not say whose it is: no guess.
        {"tray owner unknown", desktop(true, "wrapper-2.0", 4100, true, std::nullopt), Protocol::statusNotifierItem},
        {"host pid unknown", desktop(true, "wrapper-2.0", std::nullopt, true, 4100), Protocol::statusNotifierItem},
        {"item host only", desktop(true, "lxqt-panel", 800, false, std::nullopt), Protocol::statusNotifierItem},
        {"xembed tray only", desktop(false, "", std::nullopt, true, 77), Protocol::xembed},
        {"no tray", desktop(false, "", std::nullopt, false, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto choice = TrayProtocolChain::choose(c.desktop);
        ASSERT_EQ(choice.has_value(), c.chosen.has_value()) << c.what;
        if (choice) {
            EXPECT_EQ(choice->protocol, *c.chosen) << c.what;
        }
    }
}

TEST(TrayProtocolChain, AnAskedProtocolWinsOnlyWhereItsTrayIsThere)
{
    const auto xfce = desktop(true, "wrapper-2.0", 4100, true, 4100);
    EXPECT_EQ(TrayProtocolChain::choose(xfce, Protocol::statusNotifierItem)->protocol, Protocol::statusNotifierItem);
    const auto kde = desktop(true, "kded6", 1200, true, 1300);
    EXPECT_EQ(TrayProtocolChain::choose(kde, Protocol::xembed)->protocol, Protocol::xembed);
    const auto itemsOnly = desktop(true, "lxqt-panel", 800, false, std::nullopt);
    EXPECT_EQ(TrayProtocolChain::choose(itemsOnly, Protocol::xembed)->protocol, Protocol::statusNotifierItem);
    EXPECT_EQ(TrayProtocolChain::parse("XEmbed"), Protocol::xembed);
    EXPECT_EQ(TrayProtocolChain::parse("statusNotifierItem"), Protocol::statusNotifierItem);
    EXPECT_EQ(TrayProtocolChain::parse("tray"), std::nullopt);
}

// The icon comes from the first candidate that can be made: a StatusNotifierItem the bus refuses gives way to
// the XEmbed tray when there is one, and nothing else is tried.
TEST(TrayProtocolChain, TheFirstIconMadeWinsAndARefusedItemFallsBackToTheXEmbedTray)
{
    struct Case {
        const char* what;
        TrayProtocolChain::Desktop desktop;
        std::optional<Protocol> forced;
        bool itemRefused;
        std::vector<Protocol> tried;
        std::optional<Protocol> made;
    };
    const auto kde = desktop(true, "kded6", 1200, true, 1300);
    const auto itemsOnly = desktop(true, "lxqt-panel", 800, false, std::nullopt);
    const auto xfce = desktop(true, "wrapper-2.0", 4100, true, 4100);
    const Case cases[] = {
        {"item made", kde, std::nullopt, false, {Protocol::statusNotifierItem}, Protocol::statusNotifierItem},
        {"item refused, tray there", kde, std::nullopt, true, {Protocol::statusNotifierItem, Protocol::xembed},
         Protocol::xembed},
        {"item refused, no tray", itemsOnly, std::nullopt, true, {Protocol::statusNotifierItem}, std::nullopt},
        {"xembed chosen", xfce, std::nullopt, true, {Protocol::xembed}, Protocol::xembed},
        {"item asked for, refused", xfce, Protocol::statusNotifierItem, true,
         {Protocol::statusNotifierItem, Protocol::xembed}, Protocol::xembed},
        {"no tray", desktop(false, "", std::nullopt, false, std::nullopt), std::nullopt, false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<Protocol> tried;
        const auto made = TrayProtocolChain::first(c.desktop, c.forced, [&](const TrayProtocolChain::Choice& choice) {
            tried.push_back(choice.protocol);
            const bool refused = c.itemRefused && choice.protocol == Protocol::statusNotifierItem;
            return refused ? std::unique_ptr<Protocol>() : std::make_unique<Protocol>(choice.protocol);
        });
        EXPECT_EQ(tried, c.tried) << c.what;
        ASSERT_EQ(made != nullptr, c.made.has_value()) << c.what;
        if (made) {
            EXPECT_EQ(*made, *c.made) << c.what;
        }
    }
}

} // namespace
} // namespace qelvane
