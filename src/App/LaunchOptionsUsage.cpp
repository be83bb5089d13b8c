/*
 * Builds the text that --help prints, as one string with a line for each array entry. The shorter
 * usage() overloads fill in the running program's AppInfo and the standard dispatch, then hand
 * over to the one with three parameters, which does the work. There, option() and variable() set
 * the help texts in columns, and ending() marks the modes and tools that `built` says cannot run.
 * The names for --fixture, --tab and --detail come from the parser's own lists, while the option
 * spellings are typed here by hand.
 */
#include "Model/AppInfo.h"
#include "App/HeadlessDispatch.h"
#include "App/LaunchOptionsParser.h"

#include <algorithm>
#include <iterator>

namespace qelvane {
namespace {

// Columns count from 1, as an editor shows them, so column() pads to one less: 28 characters of
// lead and blanks, then the help text. A value of 0 would wrap around in that subtraction.
constexpr size_t kOptionColumn = 29; // help texts of options start at the 29th character
// Wider than the option column because variable names are longer. A continuation line has to go
// through the same helper as the line it continues, or its text will not line up with it.
constexpr size_t kVariableColumn = 33; // and under "Environment:" at the 33rd
// Begins with a blank because ending() appends it straight to the help text, as in "print a demo
// shop state (not available yet)".
constexpr std::string_view kNotBuilt = " (not available yet)";

// Lays out one line: the lead, blanks up to the help column, then the help text. An empty lead
// gives only the blanks, which is how an entry runs on over a second line: option("", ...) puts
// its text right under the help text above. Nothing is wrapped here, so a long help text has to be
// split by hand into such lines.
std::string column(std::string_view lead, size_t helpColumn, std::string_view help)
{
    std::string line(lead);
    // The larger of the two sizes keeps at least one blank after the lead. "  --snapshot <dir>"
    // has 18 characters and is padded to 28. "  QELVANE_UPDATE_FALLBACK_FEED_URL" has 34, more
    // than the 32 its column allows, so it grows to 35 and its help text starts late instead of
    // the name being cut off.
    line.resize(std::max(line.size() + 1, helpColumn - 1), ' ');
    return line + std::string(help);
}

// For options, settings and signals, and for the continuation lines under them. The two blanks
// that indent an entry are part of the lead and count towards the column.
std::string option(std::string_view lead, std::string_view help) { return column(lead, kOptionColumn, help); }

// For the environment variables and the build settings. Where a value is too long to stand beside
// the name, the lead holds the bare name and the help text opens with "=<...>", which keeps the
// column straight.
std::string variable(std::string_view lead, std::string_view help) { return column(lead, kVariableColumn, help); }

} // namespace

// The form the parser calls for --help. It adds the line break at the end itself, since the text
// built here has none.
std::string LaunchOptionsParser::usage() { return usage(AppInfo::current()); }

std::string LaunchOptionsParser::usage(const AppInfo& info)
{
    // Made on the first call and kept, so later calls ask the same object. Being static, it can
    // also be used by the lambda below without a capture; as a plain local it would have to be
    // captured.
    static const HeadlessDispatch dispatch = HeadlessDispatch::standard();
    // The third argument picks the overload that builds the text. The lambda is the only link
    // between the text and the dispatch, so a caller with another idea of what can run passes its
    // own function and leaves the dispatch out of it.
    return usage(info, [](std::string_view flag) { return dispatch.runs(flag); });
}

// `built` is asked while the array is being filled, once for each entry wrapped in ending(), and
// is not kept afterwards. It must hold a function, because calling an empty std::function throws.
std::string LaunchOptionsParser::usage(const AppInfo& info, const std::function<bool(std::string_view flag)>& built)
{
    // The last line of a mode's or tool's entry says when this build cannot run it.
    const auto ending = [&built](std::string_view flag, std::string line) {
        // The flag is passed apart from the line because the line may not contain it: the entry
        // for --move-copy ends on a continuation line with an empty lead. So ending() belongs
        // around the last line of an entry, and its flag must be spelled as `built` knows it.
        // Lines without ending(), such as those for --only or --mock, are never marked.
        return built(flag) ? line : line + std::string(kNotBuilt);
    };
    // Filled anew on each call, since the first line depends on `info` and the marks on `built`; a
    // static array would keep the answers of the first call. The order here is the order on the
    // screen, and an empty string becomes a blank line between sections. No code ties these lines
    // to the parser's option table, so an option added, renamed or removed there has to be changed
    // here too, along with the defaults and limits quoted in the help texts.
    const std::string lines[] = {
        "Qelvane " + info.version + " (" + info.build + "): a tray system monitor with a running mascot.",
        "",
        "Usage: qelvane [mode] [options] [-pane.property value ...]",
        "",
        "Modes (headless, exit when done):",
        ending(
            "--snapshot",
            option("  --snapshot <dir>", "render snapshot scenes (light + dark, @2x PNG) and index.json into <dir>")),
        "    --only <prefix>[,...]   only scenes whose name starts with a prefix (repeatable), e.g. --only "
        "panel-,menubar",
        ending("--list-scenes", option("  --list-scenes", "print every snapshot scene name (respects --only)")),
        ending("--dump-metrics",
               option("  --dump-metrics", "print one JSON metrics sample (+ mascot state) to stdout")),
        ending("--bench-metrics",
               option("  --bench-metrics [n]",
                      "measure real sampling cost per metric kind (n iterations, n >= 1, default 30), print JSON")),
        ending("--simulate-notifications",
               option("  --simulate-notifications",
                      "replay a scripted alert timeline through the notification rules, print JSON")),
        ending("--move-check",
               option("  --move-check <path>",
                      "print the applications-folder decision for a program path as JSON (repeatable)")),
        option("  --move-copy <app> <dir>", "copy a program into <dir> as a move would (an older copy of Qelvane"),
        ending("--move-copy", option("", "there goes to the Trash); JSON with the copy and its checks")),
        ending("--updates-check",
               option("  --updates-check",
                      "replay update sessions, What's new decisions, bundled release notes; print JSON")),
        "",
        "Shop harnesses (headless, print JSON, exit before the app starts):",
        "  --simulate-economy [days=30] [profile=engaged|casual|ruvadi|tamper|all] [seed=7] [buy=cheapest|none]",
        ending("--simulate-economy",
               option("", "simulate earning and spending day by day (clock tamper profile included)")),
        "  --dump-shop [newUser|midGame|streak29|saverUsed|rich|complete]",
        ending("--dump-shop", option("", "print a demo shop state")),
        ending("--verify-shop-persistence",
               "  --verify-shop-persistence round-trip shop.json through save/load in a temp directory"),
        "",
        "Overview layout harness (headless, prints JSON, exits 1 on a failed check):",
        option("  --dump-layout", "grid + card registry, packed scenarios, v0 migration, lenient decoding,"),
        ending("--dump-layout", option("", "persistence round trip, drag/keyboard/resize ops, 2,000-layout fuzz")),
        "",
        "Weather harnesses (headless, live Open-Meteo, print JSON; never touch your settings or cache):",
        ending("--weather-search",
               "  --weather-search \"<name>\" [--lang xx]   place suggestions as Settings shows them"),
        ending("--weather-dump",
               option("  --weather-dump \"<name>\"", "first match -> forecast, sun, sky mapping, chip text")),
        ending("--weather-e2e",
               option("  --weather-e2e", "search, forecasts, cache, cancel-on-change, offline, backoff checks")),
        ending("--weather-polish",
               option("  --weather-polish [dir]", "offline polish checks (JSON); live-stack renders into dir")),
        ending("--weather-recovery",
               option("  --weather-recovery",
                      "offline recovery, error, stale-pick, horizon and cache-path checks (JSON)")),
        "",
        "Data:",
        option("  --fixture <name>", "deterministic data: " + joined(fixtureNames())),
        option("  --mock", "animated fake data (CPU bursts every 40 s) instead of the real readers"),
        "",
        "Live app (QA, screen recordings, make perf); it needs a display (DISPLAY or WAYLAND_DISPLAY):",
        option("  --open-panel", "open the panel 0.6 s after launch"),
        option("  --tab <name>", "tab to open on: " + joined(tabNames())),
        option("  --detail <name>", "open a metric detail on top of Overview: " + joined(detailNames())),
        option("  --keep-panel-open",
               "don't auto-close the panel on outside clicks, focus loss, or workspace switches"),
        option("  --skip-onboarding", "in-memory session: onboarding done, demo shop, ephemeral settings (never"),
        option("", "touches your defaults or shop.json)"),
        option("  --awake", "treat the user as active: no naps, passive Fish accrue (same as --idle-seconds 0)"),
        option("  --idle-seconds <n>",
               "pretend the last keyboard/mouse input was n s ago (idle-nap and passive-Fish QA)"),
        option("  --check-updates", "check for updates right after launch (only a copy in ~/.local/opt/qelvane"),
        option("", "updates itself; elsewhere the updater logs why it does not start)"),
        option("  --update-now", "background check, download, then install and relaunch at once"),
        "  Debug builds only: --grant-fish <n>, --shop-demo <state>, --shop-file <path>",
        "",
        "Settings:",
        option("  -pane.property <value>", "set a setting for an in-memory run (--skip-onboarding and the headless"),
        option("", "modes), e.g. -general.appearance dark; a setting without a value is an error"),
        "",
        "Environment:",
        variable("  QELVANE_DEBUG_LOG=1", "log panel, shortcut, hotkey, and notification decisions to stderr"),
        variable("  QELVANE_FRAMECLOCK_STATS", "print \"frameclock ticks/s N subscribers M\" to stderr each second"),
        variable("  QELVANE_NOTIFY_FAKE_DATA=1", "allow metric notifications with --fixture / --mock (off by default)"),
        variable("  QELVANE_WEATHER_CACHE=<path>", "weather cache file (in-memory sessions keep none by default)"),
        variable("  QELVANE_WEATHER_FORECAST_URL", "=<url>: the forecast service's base in place of Open-Meteo's;"),
        variable("", "https://, or plain http:// to 127.0.0.0/8, ::1 or localhost only"),
        variable("  QELVANE_WEATHER_SEARCH_URL", "=<url>: the place search's base, on the same terms"),
        variable("  QELVANE_PUBLIC_IP_URL", "=<url>: the public-address service, on the same terms"),
        variable("  QELVANE_UPDATES=0", "make no updater at all"),
        variable("  QELVANE_WHATS_NEW=1", "offer What's New for the running version at every launch, record untouched"),
        variable("  QELVANE_MOCK_OVERRIDES", "a JSON file whose cpu, gpu, cpuC, thermalState pin the --mock values;"),
        variable("", "read again whenever it is saved"),
        variable("  QELVANE_METRICS_TIMELINE", "=<scenario>: --dump-metrics runs a scripted metrics timeline instead:"),
        variable("", "default (any other name, 75 s real time on the mock), cheer (simulated,"),
        variable("", "instant), real (70 s, this machine, one /usr/bin/yes), soak[-N] (own CPU cost,"),
        variable("", "N s per phase, 45 by default), gpu (60 GPU reads), culprit (loads with yes)"),
        variable("  QELVANE_ENGINE_LOG=<file>",
                 "also write the mascot engine scenario lines (snapshot sheet) to <file>"),
        variable("  QELVANE_LOG_PANEL_FRAME",
                 "print \"panel-frame <left> <top-gap> <width> <height>\" per panel placement"),
        variable("  QELVANE_SNAPSHOT_PROCESSES", "=<n>: --snapshot draws in n copies of this program (1 to 256;"),
        variable("", "one per processor by default; 1, a probe or a check draws all in one)"),
        variable("  QELVANE_SNAPSHOT_WORKER", "marks a --snapshot render process and names its socket (internal)"),
        variable("  QELVANE_SKY_RASTER_CHECK",
                 "=<file>: with --snapshot or --list-scenes, check the sky's layer stacks"),
        variable("  QELVANE_TICKER_CHECK", "=<file>: with --snapshot or --list-scenes, check the rolling numbers"),
        variable("", "(rest pictures, update cost, glyph cache budget, burst settle); ticker-check line"),
        variable("  QELVANE_SKY_PERF", "with --snapshot or --list-scenes, first time the painted sky (sky-perf lines)"),
        variable("  QELVANE_TICKER_DEMO=<s>",
                 "with --snapshot or --list-scenes, show the numerals demo for s s (14), exit"),
        variable("  QELVANE_TICKER_DEMO_STEP=<s>", "seconds between the demo's steps (1.5, at least 0.3)"),
        variable("  QELVANE_TICKER_DEMO_SPEED",
                 "=<rate>: the demo window's animation rate (1; 0.25 four times slower)"),
        variable("  QELVANE_TICKER_DEMO_APPEARANCE=light|dark", ""),
        variable("", "the demo window's appearance"),
        variable("  QELVANE_PANEL_PERF=<s>", "live run: walk tray, tabs and close, print each state's CPU, RSS,"),
        variable("", "repaints and first frames (s seconds a state, 8, at least 2), then quit"),
        variable("  QELVANE_PERF_OFF=<label>", "the label in the panel-perf line's brackets"),
        variable("  QELVANE_PERF_WATCH=<list>", "name=pid,...: processes the panel probe measures too (the X server)"),
        variable("  QELVANE_NAV_SMOKE", "walk the panel through every tab and detail, log heights, then exit"),
        variable("  QELVANE_SHOP_PERF=<s>", "measure the Shop's CPU and resident size for s seconds, then exit"),
        variable("  QELVANE_SHOP_PERF_VIEW", "=grid|earn|hover|detail|legendary|morph|morph-scrolled|tryon|settings"),
        variable("  QELVANE_SHOP_BACK=<s>", "close a morph's opened detail again after s seconds"),
        variable("  QELVANE_QA_REDUCE_MOTION", "reduce motion whatever the desktop says (present, even empty)"),
        variable("  QELVANE_HEADER_DEMO", "play the header's 48-s demo script when it shows (present, even empty)"),
        variable("  QELVANE_QA_NO_HEADER", "show a grey placeholder for the panel header (present, even empty)"),
        variable("  QELVANE_QA_SKY_PHASE", "=dawn|day|dusk|night: the live header sky's time of day"),
        variable("  QELVANE_QA_IDLE_SECONDS=<n>", "pretend the last keyboard/mouse event was n seconds ago"),
        variable("  QELVANE_QA_TAB_SIGNAL", "let kill -USR2 step the panel through its tabs"),
        variable("  QELVANE_QA_TRAY_PROTOCOL=<p>", "xembed or statusNotifierItem: the tray protocol, where that tray is there"),
        variable("  QELVANE_QA_PROCESS_QUERY", "=<text>: start the Processes tab with this search typed"),
        variable("  QELVANE_QA_NO_HOTKEY", "register no global shortcut"),
        variable("  QELVANE_QA_NO_MOVE_OFFER", "never offer to move into your programs"),
        variable("  QELVANE_QA_SEMANTICS=<dir>", "write each window's accessible elements and their frames to"),
        variable("", "<dir>/host-<n>.txt (end-to-end tests find what to click there)"),
        variable("  QELVANE_QA_NO_NOTIFICATIONS", "show no notification and ask nothing (decisions are still logged)"),
        variable("  QELVANE_QA_GRANT_SECONDS=<n>", "with --skip-onboarding, grant 1 Fish every n seconds"),
        variable("  QELVANE_SHOP_SLOW=<n>", "slow the Shop's page moves n times (a finite number above 1)"),
        variable("  QELVANE_ALLOW_MULTIPLE", "let several copies run on the same app folder"),
        variable("  QELVANE_DEFAULT_MALLOC", "keep glibc's default allocator settings (no restart at start-up)"),
        variable("  QELVANE_MALLOC_REEXEC", "marks the copy restarted with the memory-saving settings (internal)"),
        "  Also read: XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, HOME (app folder, settings, autostart entry,",
        "  Trash, notification pictures); DBUS_SESSION_BUS_ADDRESS (tray, notifications);",
        "  DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE, QT_QPA_PLATFORM (the display); LC_ALL, LC_MEASUREMENT,",
        "  LANG (default temperature unit); GLIBC_TUNABLES (set by the caller: no allocator restart)",
        "",
        "Build settings (cmake -D<name>=<value>; scripts/package sets the first four):",
        variable("  QELVANE_RELEASE_VERSION", "the version (x.y.z) of the program and both packages"),
        variable("  QELVANE_UPDATE_FEED_URL", "the https update feed that a copy in ~/.local/opt/qelvane checks"),
        variable("  QELVANE_UPDATE_FALLBACK_FEED_URL", "the feed a check falls back to when the first is unreachable"),
        variable("  QELVANE_UPDATE_PUBLIC_KEY", "base64 Ed25519 key that update archives must be signed with"),
        variable("  QELVANE_APP_IDENTIFIER", "dev.qelvane.app; any other honours -updates.feedURLOverride"),
        "",
        "Signals (the live app):",
        option("  kill -TERM <pid>", "save the shop and quit (also -INT, Ctrl+C)"),
        option("  kill -HUP <pid>", "save the shop and quit, as when the terminal or the session ends"),
        option("  kill -USR1 <pid>", "toggle the panel (QA scripts)"),
        option("  kill -USR2 <pid>", "with QELVANE_QA_TAB_SIGNAL set: step the panel through its tabs"),
        "",
        option("  -h, --help", "print this help"),
    };
    // The first line goes in without a break and the loop puts one before each further line, so
    // breaks stand only between lines: "a", "" and "b" give "a", a blank line and "b". Starting
    // this way needs at least one line in the array.
    std::string text = lines[0];
    // The count comes from the array itself, so lines can be added or removed above without a
    // number to keep in step.
    for (size_t i = 1; i < std::size(lines); ++i)
        text += "\n" + lines[i];
    return text;
}

} // namespace qelvane
