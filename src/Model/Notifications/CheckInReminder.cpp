/*
 * Works out when the check-in reminder goes off and what it promises. wanted() chooses between
 * today and tomorrow from its inputs, and reminderTime() turns the chosen day into a moment,
 * allowing for days on which the local clock skips that hour. Nothing is kept between calls, so
 * the same inputs give the same reminder.
 */
#include "Model/Notifications/CheckInReminder.h"

#include "Core/Util/Format.h"
#include "Shop/State/StreakRules.h"

#include <chrono>
#include <cmath>
#include <tuple>

namespace qelvane {

namespace {

using LocalTime = std::tuple<int, int, int, int, int, int>;

// Tuples compare from the year down to the second, so >= on two of them means "not earlier on the
// local clock".
LocalTime localTime(const Calendar& calendar, Date date)
{
    const CalendarFields f = calendar.fields(date);
    return {f.year, f.month, f.day, f.hour, f.minute, f.second};
}

// The civil day after (y, m, d).
std::tuple<int, int, int> nextDay(int y, int m, int d)
{
    using namespace std::chrono;
    // Going through sys_days carries over month and year ends: 31 December gives 1 January of the
    // next year.
    const year_month_day next{sys_days{year_month_day{year{y}, month{unsigned(m)}, day{unsigned(d)}}} + days{1}};
    return {int(next.year()), int(unsigned(next.month())), int(unsigned(next.day()))};
}

} // namespace

std::optional<Date> CheckInReminder::reminderTime(const Calendar& calendar, int year, int month, int day)
{
    const std::optional<Date> moved = calendar.date(year, month, day, kHour, 0, 0);
    if (!moved)
        return std::nullopt;
    const LocalTime target{year, month, day, kHour, 0, 0};
    // Reading the fields back shows whether the calendar had to shift the time; an unchanged
    // result means 20:00 exists on that day.
    if (localTime(calendar, *moved) == target)
        return moved;
    // A skipped time comes back shifted past the gap by the gap's length; the first moment at or after
    // 20:00 local is the transition itself, found by halving (local time only moves forward here).
    double low = moved->secondsSinceReferenceDate() - 2 * 86400.0;
    double high = moved->secondsSinceReferenceDate();
    // The search needs a lower end that lies before the target. If even two days earlier is not
    // before it, the shifted time is the answer.
    if (localTime(calendar, Date::fromSecondsSinceReferenceDate(low)) >= target)
        return moved;
    // Throughout the loop, low is before the target and high is at or past it. Two days are 172800
    // seconds, so about 18 halvings bring the ends within a second of each other.
    while (high - low > 1) {
        const double middle = std::floor((low + high) / 2);
        if (localTime(calendar, Date::fromSecondsSinceReferenceDate(middle)) >= target)
            high = middle;
        else
            low = middle;
    }
    return Date::fromSecondsSinceReferenceDate(high);
}

std::optional<CheckInReminder> CheckInReminder::wanted(const Inputs& inputs)
{
    const CalendarFields today = inputs.calendar.fields(inputs.now);
    const std::optional<Date> todays = reminderTime(inputs.calendar, today.year, today.month, today.day);
    if (!todays)
        return std::nullopt;
    // Compared as strings; a stored day that sorts after today's key counts as checked in too.
    const bool checkedIn = inputs.lastCheckInDay && *inputs.lastCheckInDay >= inputs.todayKey;

    std::optional<Date> fire = todays;
    // At exactly 20:00 today's time already counts as passed.
    if (checkedIn || !(inputs.now < *todays)) {
        // The civil day after today, whatever the zone did to its hours.
        const auto [y, m, d] = nextDay(today.year, today.month, today.day);
        fire = reminderTime(inputs.calendar, y, m, d);
        if (!fire)
            fire = todays;
    }
    // Read back from the chosen moment, not copied from the day and kHour, because a skipped 20:00
    // lands on another hour or minute.
    const CalendarFields at = inputs.calendar.fields(*fire);
    CheckInReminder reminder;
    reminder.year = at.year;
    reminder.month = at.month;
    reminder.day = at.day;
    reminder.hour = at.hour;
    reminder.minute = at.minute;
    reminder.fireDate = *fire;
    reminder.reward = rewardFor(inputs.streakDay);
    return reminder;
}

std::int64_t CheckInReminder::rewardFor(std::int64_t streakDay) { return StreakRules::reward(streakDay); }

std::string CheckInReminder::body() const
{
    return "Open Qelvane to collect " + Format::grouped(reward) + " Fish and keep your streak.";
}

} // namespace qelvane
