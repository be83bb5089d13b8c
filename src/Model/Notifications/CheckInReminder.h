#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// The one pending reminder to collect the day's check-in Fish, at 20:00 local time.
struct CheckInReminder {
    static constexpr int kHour = 20;

    // When it goes off, in the calendar it was worked out in (seconds always 0).
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    Date fireDate;
    std::int64_t reward = 0;

    // Two reminders are the same when they go off at the same local minute and promise the same Fish.
    bool operator==(const CheckInReminder& other) const
    {
        return year == other.year && month == other.month && day == other.day && hour == other.hour &&
            minute == other.minute && reward == other.reward;
    }

    struct Inputs {
        Calendar calendar;
        Date now; // the wall clock
        std::string todayKey; // the economy's day key of its trusted time
        std::optional<std::string> lastCheckInDay; // the streak's
        std::int64_t streakDay = 1; // the streak day a check-in today would count
    };

    // Today's 20:00 unless the user checked in today or it has passed, else tomorrow's. Absent when the
    // calendar cannot say.
    static std::optional<CheckInReminder> wanted(const Inputs& inputs);

    // 20:00 on the local day (year, month, day); on a day without a 20:00 (a time-zone change skipped it),
    // the next time that exists.
    static std::optional<Date> reminderTime(const Calendar& calendar, int year, int month, int day);

    // 10 Fish on the first streak day, 5 more a day, at most 40.
    static std::int64_t rewardFor(std::int64_t streakDay);

    // "Open Qelvane to collect 25 Fish and keep your streak."
    std::string body() const;
};

} // namespace qelvane
