#pragma once

#include <optional>
#include <string_view>

namespace qelvane::DesktopClockFormat {

// Whether a strftime pattern writes the hour on the 24-hour clock ("%R", "%H:%M", "%T", "%k"): true; on
// the 12-hour clock ("%I", "%l", "%p", "%r"): false; absent when it writes no hour or leaves the form to
// the locale ("%X", "%c").
std::optional<bool> strftime24Hour(std::string_view pattern);

// From the Xfce panel's settings file: the first clock plugin's form. A digital clock without a time
// format uses Xfce's own default, "%R"; a clock in another mode (analog, binary, fuzzy, LCD) or one that
// shows the date alone tells nothing, nor does a file without a clock.
std::optional<bool> xfcePanel24Hour(std::string_view xml);

// The form of the desktop's clock: on Xfce the panel's clock, elsewhere GNOME's "clock-format" through
// the desktop's settings portal; absent when neither tells (the locale's habit then holds).
std::optional<bool> read();

} // namespace qelvane::DesktopClockFormat
