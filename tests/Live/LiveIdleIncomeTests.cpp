#include "LiveWalk.h"

namespace qelvane::live {

// The idle time the QA switch pins reaches the shop as well as the mascot: away ten minutes, the Earn page's
// next-Fish card says passive income is paused; at the computer, it counts the minutes of active use.
TEST_F(LiveWalk, TheEarnPageShowsPassiveIncomePausedWhileTheUserIsAway)
{
    writeDemoShop();
    const struct {
        const char* idleSeconds;
        bool paused;
    } cases[] = {{"600", true}, {"0", false}};
    for (const auto& c : cases) {
        const std::string step = std::string("idle ") + c.idleSeconds + " s";
        startApp({{"QELVANE_QA_IDLE_SECONDS", c.idleSeconds}});
        if (!check(openPanelFromTray(), step + ": the panel opens from the tray icon"))
            return;
        check(clickTab("Shop"), step + ": the Shop opens");
        check(clickLabel("Earn"), step + ": the Earn page opens");
        app().settled();
        const Element minutes = app().waitForElement(
            [](const HostWindow& p) -> const Element* {
                for (const Element& e : p.elements)
                    if (e.label.ends_with(" min of active use"))
                        return &e;
                return nullptr;
            },
            3s);
        const Element paused = app().waitForLabel("Paused", 3s);
        const Element away = app().waitForLabel("while you're away", 1s);
        if (c.paused) {
            check(!paused.frame.empty() && !away.frame.empty(),
                  step + ": the next-Fish card reads \"Paused\" over \"while you're away\"");
            check(minutes.frame.empty(), step + ": no minutes to the next Fish are counted");
            check(!app().waitForLabel("Next fish", 1s).frame.empty(), step + ": the card's title is \"Next fish\"");
        } else {
            check(!minutes.frame.empty(), step + ": the next-Fish card counts the minutes of active use");
            check(paused.frame.empty() && away.frame.empty(), step + ": the card is not paused");
            check(!app().waitForLabel("Next fish in", 1s).frame.empty(),
                  step + ": the card's title is \"Next fish in\"");
        }
        shot("earn idle " + std::string(c.idleSeconds));
        stopApp();
    }
}

} // namespace qelvane::live
