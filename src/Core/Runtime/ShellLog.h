#pragma once

#include "Core/Runtime/Log.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The developer trace of shell decisions, on the one debug log (Log::shell): lines on standard error that
// begin with "qelvane-shell: ", only while QELVANE_DEBUG_LOG was present at first use (or a capture is
// installed). Messages are passed unevaluated, so building them costs nothing while the trace is off:
//
//     ShellLog::log([&] { return ShellLogLine::hotKey(combo.description(), ok, system); });
//
// Call sites that measure something only for the trace test ShellLog::enabled() first.
namespace ShellLog {

bool enabled();

template<class F>
requires std::invocable<F&>
void log(F&& message)
{
    if (enabled()) {
        const std::string text(message());
        Log::shell(text);
    }
}

// printf semantics ("%d", "%.0f", "%.1f", "%g", "%s" for the text arguments).
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Halves away from zero, written as an integer.
std::string nearestInteger(double value);
// Whole MB of a byte count (remainder dropped); 0 for an unknown count.
std::int64_t wholeMegabytes(std::optional<std::uint64_t> bytes);
// A text between double quotes, with a backslash before a double quote or backslash and line feed,
// carriage return, tab and NUL written as \n, \r, \t and \0.
std::string quoted(std::string_view text);

} // namespace ShellLog

// The messages of the trace, one function per line of the catalogue; each returns the text after the prefix.
namespace ShellLogLine {

// Start-up, single instance, signals and termination.
std::string anotherCopyOwns(std::string_view path);
// `heldBuild` absent or empty when the lock file names no build.
std::string buildReplaces(std::string_view build, std::int64_t pid, std::optional<std::string_view> heldBuild);
std::string pidDidNotQuit(std::int64_t pid);
std::string openAtLaunch(bool firstRun);
std::string openRequestFromSecondCopy();
std::string reopen();
std::string signalSavingAndQuitting(int signal);
std::string terminatedShopSaved();
// A quit from the Processes tab: the process asked for (its start time in clock ticks since boot, when
// known), the signal and what came of it ("sent", "failed", "gone", or "not sent" when the row now
// shows another process than the one the confirmation was opened for).
// The Processes tab's confirmation opened for a process, or closed since another process took its pid.
std::string processConfirm(std::int64_t pid, std::optional<std::uint64_t> startTicks);
std::string processConfirmReplaced(std::int64_t pid);
std::string processQuit(std::int64_t pid, std::optional<std::uint64_t> startTicks, bool force,
                        std::string_view outcome);
std::string cheer(std::string_view text);
std::string qaTab(std::string_view tab, std::optional<std::string_view> detail);
std::string qaGrant();

// Panel window, status item, shortcut and login item.
// `trigger`: "statusItem", "hotkey", "menu" or "launch".
std::string panelOpen(std::string_view trigger);
// `reason` may be empty: then no colon.
std::string panelClose(bool automatic, std::string_view reason);
// The close reason of a lost key focus while tracing.
std::string resignKeyReason(std::int64_t millisecondsSinceOpen);
std::string panelResignKeyIgnored(std::int64_t millisecondsSinceOpen, double secondsSinceInput);
std::string panelOpenFirstFrame(double firstFrameMilliseconds, int lateFrames, double longestGapMilliseconds);
std::string escape();
// `command`: "back", "close", "quit" or panelCommandTab(...).
std::string shortcut(std::string_view command);
std::string panelCommandTab(std::string_view tab);
// The kept identifiers are sorted here.
std::string mascotCachePurged(std::vector<std::string> keptIds);
std::string closedFootprint(std::optional<std::uint64_t> bytesAtRelease,
                            std::optional<std::uint64_t> bytesOneSecondLater);
// `combo`: the keycaps joined with "+" ("Ctrl+Alt+P").
std::string hotKey(std::string_view combo, bool registered, bool systemUsesIt);
std::string recorderSaved(std::string_view combo);
// `reservation`: "appShortcut", "typing", "standard" or "system".
std::string recorderRefused(std::string_view combo, std::string_view reservation);
// `status`: the login item's status number before the change.
std::string launchAtLogin(bool registering, int status);
std::string accessibilityDisplayOptionsChanged(bool reduceMotion);

// `edge`: the screen edge of the tray the panel opens from, "top", "bottom", "left" or "right".
std::string panelAnchor(std::string_view edge, double x, double y);

// Panel root and footer.
std::string panelHeight(double total, std::string_view page, double pageHeight);
std::string layoutEditBeginFooter();
std::string layoutEditEndDone();

// Overview layout editing.
struct LayoutCard {
    std::string id;
    std::string size; // "small", "medium", "wide" or "large"
    bool hidden = false;
};
std::string layoutDescription(const std::vector<LayoutCard>& cards);
std::string layoutEditBegin();
std::string layoutEditEnd();
std::string layoutSelect(std::optional<std::string_view> id);
std::string layoutStep(std::string_view id, std::int64_t delta);
// `direction`: "left", "right", "up" or "down".
std::string layoutKeyMove(std::string_view id, std::string_view direction, bool blocked);
std::string layoutDragBegin(std::string_view id);
std::string layoutReflow(const std::vector<std::string>& ids);
// `order` absent when the drag changed nothing.
std::string layoutDrop(std::string_view id, const std::optional<std::vector<std::string>>& order);
std::string layoutResizeBegin(std::string_view id);
std::string layoutResizeSnap(std::string_view id, std::string_view size);
std::string layoutResizeEnd(std::string_view id, std::optional<std::string_view> size);
std::string layoutCommit(const std::vector<LayoutCard>& cards);
std::string layoutReset(const std::vector<LayoutCard>& cards);
std::string layoutFrame(std::string_view id, double x, double y, double width, double height);
std::string layoutTray(const std::vector<std::string>& kindIds, std::string_view countText);

// Notifications.
// `state`: "notDetermined", "denied", "authorized" or "provisional".
std::string notificationPermission(std::string_view state);
std::string notificationPost(std::string_view kind, std::string_view title, std::string_view body);
std::string notificationSuppressed(std::string_view kind, std::string_view reason);

// Shop.
std::string shopNoticeShown(std::string_view title, std::string_view message, bool offersReveal);
std::string shopNoticeDismissed(std::string_view title);

// Weather settings.
std::string weatherPlaceSet(std::string_view name, std::optional<std::string_view> countryCode);

// Sky.
struct SkyStackKey {
    std::string phase; // "dawn", "day", "dusk" or "night"
    double heat = 0;
    double rain = 0;
    double storm = 0;
    double overcast = 0;
};
std::string skyStackDescription(const SkyStackKey& key);
struct MacWeather {
    double heat = 0;
    bool memoryCritical = false;
    bool panic = false;
    bool offline = false;
};
std::string macWeatherDescription(const MacWeather& weather);
// Art above 4.5 MB is dropped.
std::string skyArt(double width, double height, std::uint64_t artBytes);
std::string skyStackReused(const SkyStackKey& key, double milliseconds, int replayMisses);
std::string skyStackBuilt(const SkyStackKey& key, double milliseconds);
std::string skyStackStaged(const SkyStackKey& key, double milliseconds, int totalReplayMisses);
std::string skyWeather(const MacWeather& from, const MacWeather& to);

} // namespace ShellLogLine

} // namespace qelvane
