#include "UI/Screens/QelReport/QelReport.h"

#include "Core/Util/CapitalizedWords.h"
#include "Core/Util/Format.h"
#include "Shop/Model/Catalog.h"
#include "Shop/State/Shop.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace qel_report {

// Rounds halves away from zero into the range `Format::grouped` takes.
std::int64_t roundedWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::round(value), -9.0e18, 9.0e18));
}

std::int64_t truncatedWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -9.0e18, 9.0e18));
}

std::string withoutPointZero(std::string text)
{
    if (text.size() >= 2 && text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text;
}

std::string nameOf(const MascotID& id)
{
    if (const CatalogItem* item = Catalog::item(id))
        return item->name;
    return capitalizedWords(id.rawValue());
}

} // namespace qel_report

QelReport QelReport::make(const Shop& shop, Date now)
{
    const EconomyEngine& engine = shop.economy();
    QelReport report;
    report.todayMeters = engine.days().currentCounters().metersRun;
    const LifetimeStats& life = engine.activity().lifetime();
    report.lifetimeMeters = life.metersRun;
    report.marathonFraction = shop.achievements().fraction(AchievementID::marathon);

    // A record of an earlier day shows as a fresh day; one from a later day (the clock went back) as stored.
    const std::string key = engine.days().dayKey(now);
    DailyCounters record = engine.days().today();
    if (record.day < key) {
        record = DailyCounters{};
        record.day = key;
    }
    report.today.activeSeconds = record.activeSeconds;
    report.today.secondsAsleep = record.secondsAsleep;
    report.today.panicMoments = record.panicMoments;
    report.today.goldenFishCaught = record.goldenFishCaught;
    report.today.qelTimeFish = record.passiveFish;
    if (record.peakCPU > 0 && record.peakCPUAt) {
        report.today.peakCPU = record.peakCPU;
        report.today.peakCPUAt = record.peakCPUAt;
        report.today.peakCPUProcess = record.peakCPUProcess;
    }
    report.today.hottestC = record.hottestC;

    report.lifetime.bytesDownloaded = life.bytesDownloaded;
    report.lifetime.pets = life.pets;
    report.lifetime.processesQuit = life.processesQuit;
    report.lifetime.goldenFishCaught = life.goldenFishCaught;
    report.lifetime.secondsAsleep = life.secondsAsleep;
    report.rotation = life.panelOpens;

    report.mascot = shop.inventory().equipped();
    report.mascotName = qel_report::nameOf(report.mascot);

    for (const auto& [id, meters] : life.metersByMascot) {
        if (meters >= 1.0)
            report.byMascot.push_back({MascotID(id), qel_report::nameOf(MascotID(id)), meters});
    }
    std::sort(report.byMascot.begin(), report.byMascot.end(), [](const MascotDistance& a, const MascotDistance& b) {
        if (a.meters != b.meters)
            return a.meters > b.meters;
        return a.id.rawValue() < b.id.rawValue();
    });
    if (report.byMascot.empty() && report.lifetimeMeters >= 1.0)
        report.byMascot.push_back({report.mascot, report.mascotName, report.lifetimeMeters});
    return report;
}

std::string QelReport::headline() const
{
    if (!(todayMeters >= 1.0))
        return mascotName + " is warming up";
    return mascotName + " ran " + distanceParts(todayMeters).joined() + " today";
}

std::string QelReport::toGoText() const
{
    const Milestone next = milestone(todayMeters);
    const std::string& title = next.title;
    const char first = title.empty() ? '\0' : title.front();
    const std::string article = std::string("aeiou").find(first) != std::string::npos && first != '\0' ? "an" : "a";
    const bool definite = title.ends_with("km") || title == "first kilometer";
    const std::string target = definite ? "the " + title : article + " " + title;
    return distanceParts(next.meters - todayMeters).joined() + " to " + target;
}

std::vector<QelReport::FunFact> QelReport::funFacts() const
{
    using namespace qel_report;
    const double t = todayMeters;
    const double l = lifetimeMeters;
    const double b = lifetime.bytesDownloaded;
    std::vector<FunFact> facts;
    if (t >= 50)
        facts.push_back({"catLengths", "ruler.fill",
                         "That's " + Format::grouped(roundedWhole(t / 0.46)) + " cat lengths, nose to tail"});
    if (t >= 400)
        facts.push_back({"laps", "figure.run", count(t / 400, "lap", "laps") + " of a running track"});
    if (t >= 165)
        facts.push_back({"eiffel", "building.columns.fill",
                         "As tall as " + count(t / 330, "Eiffel Tower", "Eiffel Towers") + ", stacked"});
    if (t >= 1370)
        facts.push_back({"goldenGate", "road.lanes", times(t / 2737) + " across the Golden Gate Bridge"});
    if (b >= 1474560)
        facts.push_back({"floppies", "opticaldiscdrive.fill",
                         "You've downloaded " + Format::grouped(roundedWhole(b / 1474560)) + " floppy disks' worth"});
    if (b >= 6300000)
        facts.push_back(
            {"potter", "books.vertical.fill",
             "Or every Harry Potter book, " + Format::grouped(truncatedWhole(b / 6300000)) + " times over"});
    if (today.secondsAsleep >= 60)
        facts.push_back(
            {"nap", "moon.zzz.fill",
             mascotName + " napped " + Format::duration(today.secondsAsleep) + " today. Very professional"});
    if (lifetime.pets >= 1)
        facts.push_back(
            {"pets", "hand.raised.fill",
             "Petted " + count(static_cast<double>(lifetime.pets), "time", "times") + ". Purr level: high"});
    if (l >= 42195)
        facts.push_back({"marathons", "medal.fill", count(l / 42195, "marathon", "marathons") + " since you met"});
    return facts;
}

std::optional<QelReport::FunFact> QelReport::featuredFact() const
{
    const std::vector<FunFact> facts = funFacts();
    if (facts.empty())
        return std::nullopt;
    const auto n = static_cast<std::int64_t>(facts.size());
    return facts[static_cast<std::size_t>(((rotation % n) + n) % n)];
}

FormatParts QelReport::distanceParts(double meters)
{
    if (meters < 1000)
        return {std::to_string(qel_report::roundedWhole(meters)), "m", meters};
    const double km = meters / 1000;
    return {Format::fixed(km, km < 100 ? 1 : 0), "km", km};
}

const std::vector<QelReport::Milestone>& QelReport::ladder()
{
    static const std::vector<Milestone> rows{
        {1000, "first kilometer", "1 km"},     {5000, "parkrun", "5 km"},      {10000, "10K", "10 km"},
        {21097.5, "half marathon", "21.1 km"}, {42195, "marathon", "42.2 km"}, {100000, "ultramarathon", "100 km"},
    };
    return rows;
}

QelReport::Milestone QelReport::milestone(double meters)
{
    // A distance that is not a number has not reached any milestone.
    if (!std::isfinite(meters))
        meters = std::isinf(meters) && meters > 0 ? 1e15 : 0;
    for (const Milestone& row : ladder()) {
        if (row.meters > meters)
            return row;
    }
    const double next = (std::floor(meters / 50000) + 1) * 50000;
    const std::string km = std::to_string(qel_report::roundedWhole(next / 1000)) + " km";
    return {next, km, km};
}

std::string QelReport::clockText(Date date, bool weekday)
{
    return WeatherFormat::string(date, weekday ? "EEEjmm" : "jmm", Calendar::current());
}

std::string QelReport::clockText(Date date, bool weekday, const Calendar& zone, const std::string& locale)
{
    return WeatherFormat::string(date, weekday ? "EEEjmm" : "jmm", zone, locale);
}

std::string QelReport::count(double value, const std::string& singular, const std::string& plural)
{
    if (value >= 10)
        return Format::grouped(qel_report::roundedWhole(value)) + " " + plural;
    const std::string text = qel_report::withoutPointZero(Format::fixed(value, 1));
    return text + " " + (text == "1" ? singular : plural);
}

std::string QelReport::times(double value)
{
    const std::string text = Format::fixed(value, 1);
    if (text == "1.0")
        return "Once";
    if (text == "2.0")
        return "Twice";
    return qel_report::withoutPointZero(text) + " times";
}

} // namespace qelvane
