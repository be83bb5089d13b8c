/*
 * Turns typed values into the text of trace lines; nothing here writes to a log. The ShellLog
 * helpers do the shared conversions (printf formatting, rounding, megabyte counts, quoting), and
 * the ShellLogLine functions join their results with fixed wording. Layout, sky and weather lines
 * go through shared description functions, so the same value reads alike wherever it is logged.
 * Apart from enabled(), which asks Log, results depend on the arguments alone, so calls need no
 * order.
 */
#include "Core/Runtime/ShellLog.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace qelvane {

namespace ShellLog {

bool enabled() { return Log::isEnabled(); }

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Reading an argument list uses it up, so the measuring pass works on a copy and `args` stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    // With a null buffer and size 0, vsnprintf writes nothing and returns the length the text
    // needs, without its terminating NUL. A negative value reports a failure.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result and a failed measurement both end as an empty string.
    if (length > 0) {
        // One more byte makes room for the NUL that vsnprintf writes. For "heat 2" the length is
        // 6, the buffer 7, and the second resize cuts it back to 6 so the NUL doesn't count as
        // text.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::string nearestInteger(double value)
{
    // NaN and the infinities have no nearest integer, and llround gives no specified result for
    // them, so they read as 0.
    if (!std::isfinite(value))
        return "0";
    // 2.5 gives "3" and -2.5 gives "-3". -0.4 gives "0", where "%.0f" would print "-0".
    return std::to_string(std::llround(value));
}

std::int64_t wholeMegabytes(std::optional<std::uint64_t> bytes)
{
    // The division is done unsigned, before the cast, so even the largest count fits the signed
    // result. 3145727 bytes, one short of 3 MB, gives 2.
    return bytes ? static_cast<std::int64_t>(*bytes / 1048576) : 0;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    // Goes byte by byte, so UTF-8 sequences pass through unchanged, as do control characters
    // without a case below.
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        // Escaping the backslash itself keeps a real line feed, written \n, distinct from a
        // backslash followed by the letter n, written \\n.
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Reachable because a string_view carries its length and doesn't stop at a NUL.
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

} // namespace ShellLog

namespace ShellLogLine {

namespace {

// Makes an owned copy for the + chains below, since std::string's operator+ takes no string_view
// before C++26.
std::string str(std::string_view text) { return std::string(text); }
const char* boolText(bool value) { return value ? "true" : "false"; }

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so an empty list gives empty text and
        // a single item stands alone. Empty items still get their separator.
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

} // namespace

std::string anotherCopyOwns(std::string_view path)
{
    return "another Qelvane owns " + str(path) + ": asking it to open its panel, exiting";
}

std::string buildReplaces(std::string_view build, std::int64_t pid, std::optional<std::string_view> heldBuild)
{
    // An absent build and an empty one both read as 0.1.0, so the line alone doesn't tell whether
    // that build was named or filled in.
    const std::string held = heldBuild && !heldBuild->empty() ? str(*heldBuild) : "0.1.0";
    return "build " + str(build) + " replaces the running Qelvane (pid " + std::to_string(pid) + ", build " + held +
        ")";
}

// Builds the text only; no signal is sent here.
std::string pidDidNotQuit(std::int64_t pid) { return "pid " + std::to_string(pid) + " didn't quit, sending SIGTERM"; }
std::string openAtLaunch(bool firstRun)
{
    return firstRun ? "open at launch (first run)" : "open at launch (--open-panel)";
}
std::string openRequestFromSecondCopy() { return "open request from a second copy"; }
std::string reopen() { return "reopen"; }
std::string signalSavingAndQuitting(int signal) { return "signal " + std::to_string(signal) + ": saving and quitting"; }
std::string terminatedShopSaved() { return "terminated, shop saved"; }
namespace {
// Shared by the confirmation and quit lines, so one process reads the same in both. Only an absent
// value is "unknown"; a start of 0 prints as 0.
std::string startText(std::optional<std::uint64_t> startTicks)
{
    return startTicks ? std::to_string(*startTicks) : std::string("unknown");
}
} // namespace
std::string processConfirm(std::int64_t pid, std::optional<std::uint64_t> startTicks)
{
    return "process confirm pid " + std::to_string(pid) + " start " + startText(startTicks);
}
std::string processConfirmReplaced(std::int64_t pid)
{
    return "process confirmation closed: pid " + std::to_string(pid) + " now names another process";
}
std::string processQuit(std::int64_t pid, std::optional<std::uint64_t> startTicks, bool force,
                        std::string_view outcome)
{
    // The signal literals carry the spaces on both sides. Pid 42 with no start time, `force` set
    // and outcome "sent" gives "process quit pid 42 start unknown SIGKILL sent".
    return "process quit pid " + std::to_string(pid) + " start " + startText(startTicks) +
        (force ? " SIGKILL " : " SIGTERM ") + std::string(outcome);
}
std::string cheer(std::string_view text) { return "cheer: " + str(text); }

std::string qaTab(std::string_view tab, std::optional<std::string_view> detail)
{
    // Tests presence, not content: a detail that is present but empty still prints " detail ".
    return "qa tab " + str(tab) + (detail ? " detail " + str(*detail) : "");
}

std::string qaGrant() { return "qa grant 1 Fish"; }

std::string panelOpen(std::string_view trigger) { return "panel open (" + str(trigger) + ")"; }

std::string panelClose(bool automatic, std::string_view reason)
{
    const std::string mode = automatic ? "automatic" : "requested";
    // An automatic close with reason "escape" gives "panel close (automatic: escape)"; a requested
    // one without a reason gives "panel close (requested)".
    return "panel close (" + mode + (reason.empty() ? "" : ": " + str(reason)) + ")";
}

// Gives a fragment rather than a whole line. Passed to panelClose with 120 ms, it ends up as
// "panel close (automatic: resign key, 120 ms after open)".
std::string resignKeyReason(std::int64_t millisecondsSinceOpen)
{
    return "resign key, " + std::to_string(millisecondsSinceOpen) + " ms after open";
}

std::string panelResignKeyIgnored(std::int64_t millisecondsSinceOpen, double secondsSinceInput)
{
    // The cast matches %lld exactly: std::int64_t is plain long on some platforms, and a variadic
    // call converts nothing to fit the format.
    return ShellLog::format("panel resign key ignored (opened at launch, %lld ms after open, no input for %.1f s)",
                            static_cast<long long>(millisecondsSinceOpen), secondsSinceInput);
}

std::string panelOpenFirstFrame(double firstFrameMilliseconds, int lateFrames, double longestGapMilliseconds)
{
    // The 0.8 s is fixed wording, not an argument, so it must change together with the span over
    // which the caller counts late frames.
    return ShellLog::format("panel open first frame %.1f ms, late frames %d in 0.8 s (longest gap %.1f ms)",
                            firstFrameMilliseconds, lateFrames, longestGapMilliseconds);
}

std::string escape() { return "escape"; }
std::string shortcut(std::string_view command) { return "shortcut " + str(command); }
std::string panelCommandTab(std::string_view tab) { return "tab(Qelvane.PanelTab." + str(tab) + ")"; }

// Taken by value so that sorting leaves the caller's list in its own order.
std::string mascotCachePurged(std::vector<std::string> keptIds)
{
    // Makes the line the same for the same set of identifiers, whatever order they arrive in. "b"
    // and "a" give ["a", "b"], and an empty list gives [].
    std::sort(keptIds.begin(), keptIds.end());
    std::string list = "[";
    for (std::size_t i = 0; i < keptIds.size(); ++i)
        list += (i > 0 ? ", \"" : "\"") + keptIds[i] + "\"";
    return "mascot cache purged (kept " + list + "]), panel window released";
}

std::string closedFootprint(std::optional<std::uint64_t> bytesAtRelease,
                            std::optional<std::uint64_t> bytesOneSecondLater)
{
    // An unknown count and one below 1 MB both read as 0 MB.
    return "closed footprint " + std::to_string(ShellLog::wholeMegabytes(bytesAtRelease)) + " MB at release, " +
        std::to_string(ShellLog::wholeMegabytes(bytesOneSecondLater)) + " MB 1 s later";
}

std::string hotKey(std::string_view combo, bool registered, bool systemUsesIt)
{
    // The two flags are independent: the note about a desktop shortcut can follow a successful
    // registration as well as a failed one.
    return "hotkey " + str(combo) + " registered: " + boolText(registered) +
        (systemUsesIt ? " (a desktop shortcut uses it)" : "");
}

std::string recorderSaved(std::string_view combo) { return "shortcut recorder saved " + str(combo); }

std::string recorderRefused(std::string_view combo, std::string_view reservation)
{
    return "shortcut recorder refused " + str(combo) + " (" + str(reservation) + ")";
}

std::string launchAtLogin(bool registering, int status)
{
    // The explicit std::string makes the first + a string join; two C strings can't be added.
    return std::string("launch at login: ") + (registering ? "register" : "unregister") + " (was " +
        std::to_string(status) + ")";
}

std::string accessibilityDisplayOptionsChanged(bool reduceMotion)
{
    return std::string("accessibility display options changed (reduce motion: ") + boolText(reduceMotion) + ")";
}

std::string panelAnchor(std::string_view edge, double x, double y)
{
    // Edge "top" at 10.5 and 20.2 gives "panel anchor top 11,20".
    return "panel anchor " + str(edge) + " " + ShellLog::nearestInteger(x) + "," + ShellLog::nearestInteger(y);
}

std::string panelHeight(double total, std::string_view page, double pageHeight)
{
    return "panel height " + ShellLog::nearestInteger(total) + " page " + str(page) + " " +
        ShellLog::nearestInteger(pageHeight);
}

std::string layoutEditBeginFooter() { return "layout edit begin (footer)"; }
std::string layoutEditEndDone() { return "layout edit end (done)"; }

// Keeps the cards in the order given and includes hidden ones: a small card "a" and a hidden wide
// card "b" give "a:small b:wide(hidden)". No cards give empty text.
std::string layoutDescription(const std::vector<LayoutCard>& cards)
{
    std::vector<std::string> parts;
    parts.reserve(cards.size());
    for (const auto& card : cards)
        parts.push_back(card.id + ":" + card.size + (card.hidden ? "(hidden)" : ""));
    return joined(parts, " ");
}

std::string layoutEditBegin() { return "layout edit begin"; }
std::string layoutEditEnd() { return "layout edit end"; }
std::string layoutSelect(std::optional<std::string_view> id) { return "layout select " + (id ? str(*id) : "none"); }
// A negative delta shows its minus sign; a positive one has no plus.
std::string layoutStep(std::string_view id, std::int64_t delta)
{
    return "layout step " + str(id) + " " + std::to_string(delta);
}

std::string layoutKeyMove(std::string_view id, std::string_view direction, bool blocked)
{
    return "layout key move " + str(id) + " " + str(direction) + (blocked ? " blocked" : "");
}

std::string layoutDragBegin(std::string_view id) { return "layout drag begin " + str(id); }
std::string layoutReflow(const std::vector<std::string>& ids) { return "layout reflow " + joined(ids, ","); }

std::string layoutDrop(std::string_view id, const std::optional<std::vector<std::string>>& order)
{
    // Only an absent order reads "unchanged". One that is present but empty leaves nothing after
    // "order ".
    return "layout drop " + str(id) + " order " + (order ? joined(*order, ",") : "unchanged");
}

std::string layoutResizeBegin(std::string_view id) { return "layout resize begin " + str(id); }
std::string layoutResizeSnap(std::string_view id, std::string_view size)
{
    return "layout resize snap " + str(id) + " " + str(size);
}

std::string layoutResizeEnd(std::string_view id, std::optional<std::string_view> size)
{
    return "layout resize end " + str(id) + " " + (size ? str(*size) : "-");
}

std::string layoutCommit(const std::vector<LayoutCard>& cards) { return "layout commit " + layoutDescription(cards); }
std::string layoutReset(const std::vector<LayoutCard>& cards) { return "layout reset " + layoutDescription(cards); }

std::string layoutFrame(std::string_view id, double x, double y, double width, double height)
{
    // %s needs a NUL-terminated text, which a string_view doesn't promise, hence the copy; the
    // temporary lives until the call has returned. "%.0f" normally rounds exact halves to even, so
    // 2.5 prints as 2 here but as 3 through nearestInteger.
    return ShellLog::format("layout frame %s %.0f %.0f %.0f %.0f", str(id).c_str(), x, y, width, height);
}

std::string layoutTray(const std::vector<std::string>& kindIds, std::string_view countText)
{
    // The quotes set the count text apart from the identifiers, even when it contains spaces. It
    // is inserted as it is, without ShellLog::quoted.
    return "layout tray " + joined(kindIds, ",") + " \"" + str(countText) + "\"";
}

std::string notificationPermission(std::string_view state) { return "notification permission " + str(state); }

std::string notificationPost(std::string_view kind, std::string_view title, std::string_view body)
{
    // Title and body go through quoted() so that a line feed in either can't split the entry into
    // two lines. The kind is inserted bare, like an enumerator name.
    return "notification post(Qelvane.AlertRules.Alert(kind: Qelvane.AlertRules.Kind." + str(kind) +
        ", title: " + ShellLog::quoted(title) + ", body: " + ShellLog::quoted(body) + "))";
}

std::string notificationSuppressed(std::string_view kind, std::string_view reason)
{
    return "notification suppressed(Qelvane.AlertRules.Kind." + str(kind) + ", reason: " + ShellLog::quoted(reason) +
        ")";
}

std::string shopNoticeShown(std::string_view title, std::string_view message, bool offersReveal)
{
    return "shop notice shown " + str(title) + " | " + str(message) + " | reveal=" + boolText(offersReveal);
}

std::string shopNoticeDismissed(std::string_view title) { return "shop notice dismissed " + str(title); }

std::string weatherPlaceSet(std::string_view name, std::optional<std::string_view> countryCode)
{
    // A missing country code and an empty one both show as "?".
    const std::string code = countryCode && !countryCode->empty() ? str(*countryCode) : "?";
    return "weather place set " + str(name) + " (" + code + ")";
}

std::string skyStackDescription(const SkyStackKey& key)
{
    std::string out = key.phase;
    // The order of this table is the order in the text. Phase "day" with rain 0.5 and overcast 1
    // gives "day rain 0.5 overcast 1".
    const std::pair<const char*, double> parts[] = {
        {"heat", key.heat}, {"rain", key.rain}, {"storm", key.storm}, {"overcast", key.overcast}};
    for (const auto& [name, strength] : parts) {
        // Leaves out strengths of zero or less, and NaN too, since the comparison fails for it. %g
        // drops trailing zeros.
        if (strength > 0)
            out += ShellLog::format(" %s %g", name, strength);
    }
    return out;
}

std::string macWeatherDescription(const MacWeather& weather)
{
    // Collects only the conditions that hold, in a fixed order: heat 0.5 while offline gives "heat
    // 0.5+offline". With none, the text is "clear" rather than empty.
    std::vector<std::string> parts;
    if (weather.heat > 0)
        parts.push_back(ShellLog::format("heat %g", weather.heat));
    if (weather.memoryCritical)
        parts.emplace_back("memory");
    if (weather.panic)
        parts.emplace_back("panic");
    if (weather.offline)
        parts.emplace_back("offline");
    return parts.empty() ? "clear" : joined(parts, "+");
}

std::string skyArt(double width, double height, std::uint64_t artBytes)
{
    // The verdict is worked out here from the size alone. The limit is 4.5 times 1048576 and is
    // itself kept; one byte more reads "dropped (4.5 MB)", as the printed size is rounded.
    const bool kept = artBytes <= 4718592;
    return ShellLog::format("sky art %.0fx%.0f %s (%.1f MB)", width, height, kept ? "kept" : "dropped",
                            static_cast<double>(artBytes) / 1048576.0);
}

std::string skyStackReused(const SkyStackKey& key, double milliseconds, int replayMisses)
{
    return ShellLog::format("sky stack %s reused in %.1f ms (kept art, replay misses %d)",
                            skyStackDescription(key).c_str(), milliseconds, replayMisses);
}

std::string skyStackBuilt(const SkyStackKey& key, double milliseconds)
{
    return ShellLog::format("sky stack %s built in %.1f ms (synchronous)", skyStackDescription(key).c_str(),
                            milliseconds);
}

std::string skyStackStaged(const SkyStackKey& key, double milliseconds, int totalReplayMisses)
{
    // Prints whole milliseconds, while the reused and built lines keep one decimal.
    return ShellLog::format("sky stack %s staged in %.0f ms wall (replay misses %d)", skyStackDescription(key).c_str(),
                            milliseconds, totalReplayMisses);
}

std::string skyWeather(const MacWeather& from, const MacWeather& to)
{
    // Both sides are always written, even when equal: from no conditions to offline gives "sky
    // weather clear -> offline".
    return "sky weather " + macWeatherDescription(from) + " -> " + macWeatherDescription(to);
}

} // namespace ShellLogLine

} // namespace qelvane
