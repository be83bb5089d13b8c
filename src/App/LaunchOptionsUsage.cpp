#include "App/AppInfo.h"
#include "App/LaunchOptions.h"

#include <algorithm>
#include <iterator>

namespace qelvane {
namespace {

// Help texts start at a fixed column: 29th character for options, 33rd under "Environment:".
std::string column(std::string_view lead, size_t helpColumn, std::string_view help)
{
    std::string line(lead);
    line.resize(std::max(line.size() + 1, helpColumn - 1), ' ');
    return line + std::string(help);
}

} // namespace

std::string LaunchOptions::usage()
{
    return usage(AppInfo::current());
}

std::string LaunchOptions::usage(const AppInfo& info)
{
    const std::string lines[] = {
        "Qelvane " + info.version + " (" + info.build + "): a tray system monitor with a running mascot.",
        "",
        "Usage: qelvane [mode] [options]",
        "",
        "Modes (headless, exit when done):",
        "  --snapshot <dir>          render snapshot scenes (light + dark, @2x PNG) and index.json into <dir>",
        "    --only <prefix>[,...]   only scenes whose name starts with a prefix (repeatable), e.g. --only panel-,menubar",
        "  --list-scenes             print every snapshot scene name (respects --only)",
        "  --dump-metrics            print one JSON metrics sample (+ mascot state) to stdout",
        "  --bench-metrics [n]       measure real sampling cost per metric kind (n iterations, default 30), print JSON",
        "  --simulate-notifications  replay a scripted alert timeline through the notification rules, print JSON",
        "  --move-check <path>       print the \"Move to Applications?\" decision for an app path as JSON (repeatable)",
        "  --move-copy <app> <dir>   copy an app into <dir> as \"Move to Applications\" does (quarantine lifted);",
        "                            JSON with the translocation verdict for the source and the copy",
        "  --updates-check           replay update sessions, What's new decisions, bundled release notes; print JSON",
        "",
        "Shop harnesses (headless, print JSON, exit before the app starts):",
        "  --simulate-economy [days=30] [profile=engaged|casual|ruvadi|tamper|all] [seed=7] [buy=cheapest|none]",
        "                            simulate earning and spending day by day (clock tamper profile included)",
        "  --dump-shop [newUser|midGame|streak29|saverUsed|rich|complete]",
        "                            print a demo shop state",
        "  --verify-shop-persistence round-trip shop.json through save/load in a temp directory",
        "",
        "Overview layout harness (headless, prints JSON, exits 1 on a failed check):",
        "  --dump-layout             grid + card registry, packed scenarios, v0 migration, lenient decoding,",
        "                            persistence round trip, drag/keyboard/resize ops, 2,000-layout fuzz",
        "",
        "Weather harnesses (headless, live Open-Meteo, print JSON; never touch your settings or cache):",
        "  --weather-search \"<name>\" [--lang xx]   place suggestions as Settings shows them",
        "  --weather-dump \"<name>\"   first match -> forecast, sun, sky mapping, chip text",
        "  --weather-e2e             search, forecasts, cache, cancel-on-change, offline, backoff checks",
        "  --weather-polish [dir]    offline polish checks (JSON); live-stack renders into dir",
        "  --weather-recovery        offline recovery, error, stale-pick, horizon and cache-path checks (JSON)",
        "",
        "Data:",
        column("  --fixture <name>", 29, "deterministic data: " + joined(fixtureNames())),
        "  --mock                    animated fake data (CPU bursts every 40 s) instead of the real readers",
        "",
        "Live app (QA, screen recordings, make perf):",
        "  --open-panel              open the panel 0.6 s after launch",
        column("  --tab <name>", 29, "tab to open on: " + joined(tabNames())),
        column("  --detail <name>", 29, "open a metric detail on top of Overview: " + joined(detailNames())),
        "  --keep-panel-open         don't auto-close the panel on outside clicks, focus loss, or workspace switches",
        "  --skip-onboarding         in-memory session: onboarding done, demo shop, ephemeral settings (never",
        "                            touches your defaults or shop.json)",
        "  --awake                   keep the mascot awake (treat the user as active; same as --idle-seconds 0)",
        "  --idle-seconds <n>        pretend the last keyboard/mouse event was n seconds ago (idle-nap QA)",
        column("  --check-updates", 29, "check for updates right after launch, with the updater's window in front"),
        "  --update-now              background check, download, verify, then install and relaunch at once",
        "                            (release E2E; pair with a test bundle's updates.feedURLOverride default)",
        "  Debug builds only: --grant-fish <n>, --shop-demo <state>, --shop-file <path>",
        "",
        "Environment:",
        "  QELVANE_DEBUG_LOG=1           log panel, shortcut, hotkey, and notification decisions to stderr",
        "  QELVANE_FRAMECLOCK_STATS      print \"frameclock ticks/s N subscribers M\" to stderr each second",
        "  QELVANE_NOTIFY_FAKE_DATA=1    allow metric notifications with --fixture / --mock (off by default)",
        "  QELVANE_WEATHER_CACHE=<path>  weather cache file (in-memory sessions keep none by default)",
        column("  QELVANE_UPDATES=1", 33, "run the updater in a debug build (off there by default); 0 keeps it off"),
        "Signals: kill -USR1 <pid> toggles the panel (QA scripts).",
        "",
        "  -h, --help                print this help",
    };
    std::string text = lines[0];
    for (size_t i = 1; i < std::size(lines); ++i)
        text += "\n" + lines[i];
    return text;
}

} // namespace qelvane
