#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/AppDataLocation.h"
#include "Weather/Model/WeatherReport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The last good forecast, kept in one small JSON file ("weather.json" in the app folder) so it survives a
// restart. Every failure is silent: a missing or damaged file reads as nothing, a failed write or delete
// leaves things as they were.
class WeatherCache {
public:
    static constexpr std::string_view kFileName = "weather.json";
    static constexpr std::string_view kPathVariable = "QELVANE_WEATHER_CACHE";
    // Larger files are not read.
    static constexpr std::uintmax_t kLargestFile = 16 * 1024 * 1024;

    // No file: reads find nothing, writes and deletes do nothing.
    WeatherCache() = default;
    explicit WeatherCache(std::filesystem::path file) : m_file(std::move(file)) {}
    static WeatherCache none() { return {}; }

    // The cache of this run: the path in QELVANE_WEATHER_CACHE when set and not empty (even in an ephemeral
    // run), else none in an ephemeral run, else weather.json in the app folder.
    static WeatherCache forSession(
        bool ephemeral, const AppDataLocation::EnvironmentLookup& environment = AppDataLocation::processEnvironment);

    const std::optional<std::filesystem::path>& file() const { return m_file; }

    std::optional<WeatherReport> load() const;
    // Creates the missing folders and replaces the file atomically.
    void save(const WeatherReport& report, Date savedAt) const;
    void clear() const;

    // The file's text: {"report":...,"savedAt":...,"version":1}, compact, keys sorted, slashes escaped.
    static std::optional<std::string> encode(const WeatherReport& report, Date savedAt);
    // Needs an integer "version" (any value) and a number "savedAt" (not used) beside the report.
    static std::optional<WeatherReport> decode(std::string_view text);

private:
    std::optional<std::filesystem::path> m_file;
};

} // namespace qelvane
