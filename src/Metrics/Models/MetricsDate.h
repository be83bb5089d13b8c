#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// A point in wall-clock time as seconds since 1970 in a double: it spans year 1 (the empty record's time
// stamp) and keeps sub-microsecond precision for present-day dates. Any system_clock time point converts
// to it implicitly.
using MetricsDate = std::chrono::sys_time<std::chrono::duration<double>>;

namespace MetricsDates {

// 1 January of year 1, 00:00 UTC: the time stamp of a record that was never sampled.
MetricsDate distantPast();

// 1 January 2001, 00:00 UTC (Unix 978307200): the origin of chart time stamps.
MetricsDate referenceDate();

double secondsSinceReferenceDate(MetricsDate date);
MetricsDate fromSecondsSinceReferenceDate(double seconds);

// ISO 8601 in UTC, "2026-10-17T12:30:00Z", with the shortest fraction that reads back to the same value.
std::string toISO8601(MetricsDate date);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; absent for anything else.
std::optional<MetricsDate> fromISO8601(std::string_view text);

} // namespace MetricsDates
} // namespace qelvane
