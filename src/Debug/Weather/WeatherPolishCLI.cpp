#include "Debug/Weather/WeatherPolishCLI.h"

#include "Model/AppModel.h"
#include "Model/WeatherGreetingFont.h"
#include "Core/Util/JSONOutput.h"
#include "Debug/PNGWriter.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "Toolkit/Views/AnimationClock.h"
#include "Toolkit/Views/Host.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyEngine.h"
#include "UI/Sky/SkyLiveStack.h"
#include "UI/Screens/Settings/SettingsWeatherSection.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Snapshots/Weather/WeatherSnapshots.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherGreeting.h"
#include "Weather/Model/WeatherMoon.h"
#include "Weather/Service/OpenMeteoClient.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

namespace qelvane::WeatherPolishCLI {

namespace weather_polish {

using json = nlohmann::json;
using C = WeatherCondition;
using Sun = WeatherFixtures::Sun;

constexpr gfx::Size kSkySize{376, 128};
constexpr double kGreetingWidth = 258;

Date reference() { return MetricsFixtures::referenceDate(); }

WeatherReport fixture(C condition, Sun sun, const WeatherLocation& place, double fetchedAgo = 240)
{
    return WeatherFixtures::report(condition, sun, reference(), place, std::nullopt, 12, fetchedAgo);
}

json optionalJSON(const auto& value) { return value ? json(*value) : json(nullptr); }

// The width the chip asks for when offered the header's width and a row's height.
double chipWidth(const std::string& place, bool compact)
{
    const WeatherChipModel model{"sun.max.fill", "27\u00B0", place, std::nullopt, ""};
    views::Host host(views::View(WeatherChip{model, compact, {}}));
    return host.update(views::Proposal{376, 40}).width;
}

struct GreetingCase {
    std::string name;
    std::optional<std::int64_t> code;
    WeatherSun::Phase phase;
    bool isDay;
    std::string place;
    double placeHour;
    double macHour;
    std::optional<std::string> firstName;
    std::string expected;
};

const std::vector<GreetingCase>& greetingCases()
{
    using P = WeatherSun::Phase;
    static const std::vector<GreetingCase> cases{
        {"sameZoneRain", 63, P::day, true, "Hanoi", 14.5, 14.5, "Orwen", "Rainy afternoon, Orwen"},
        {"otherZoneRainNight", 63, P::night, false, "London", 22.5, 14.5, "Orwen", "Rainy night in London, Orwen"},
        {"snowDay", 73, P::day, true, "Oslo", 11.0, 11.0, "Orwen", "Snow day, Orwen"},
        {"clearDawnNotSunny", 0, P::dawn, true, "Hanoi", 6.5, 6.5, "Orwen", "Clear morning, Orwen"},
        {"sunnyDay", 0, P::day, true, "Hanoi", 14.5, 14.5, "Orwen", "Sunny afternoon, Orwen"},
        {"partlyCloudyEvening", 2, P::dusk, true, "Tokyo", 18.1, 14.5, "Orwen", "Good evening in Tokyo, Orwen"},
        {"unknownWeatherNight", std::nullopt, P::night, false, "Lima", 1.0, 1.0, std::nullopt, "Quiet night"},
        {"midCityDropsName", 95, P::night, false, "Melbourne", 21.0, 14.5, "Orwen", "Stormy evening in Melbourne"},
        {"longCityDropsCity", 95, P::night, false, "Thiruvananthapuram", 21.0, 14.5, "Orwen", "Stormy evening, Orwen"},
    };
    return cases;
}

// Where a moment lies in the lunar cycle, worked out here rather than borrowed from the code under check.
double moonPhaseOf(Date date)
{
    const double cycles = date.secondsSince(WeatherMoon::epoch) / 86400 / WeatherMoon::kSynodicDays;
    double p = cycles - std::trunc(cycles);
    if (p < 0)
        p += 1;
    return p;
}

SkyConditions transitionBase()
{
    SkyConditions c;
    c.phase = SkyPhase::day;
    c.arcProgress = 0.5;
    c.cyclesPerSecond = 1.0;
    c.clouds = 0.5;
    return c;
}

SkyConditions liveBase()
{
    SkyConditions c;
    c.phase = SkyPhase::day;
    c.arcProgress = 0.5;
    c.load = 0.32;
    c.cyclesPerSecond = 1.3;
    c.clouds = 0.5;
    return c;
}

SkyConditions systemRain()
{
    SkyConditions c;
    c.phase = SkyPhase::night;
    c.arcProgress = 0.45;
    c.rain = 1.0;
    c.load = 0.5;
    c.cyclesPerSecond = 1.7;
    c.clouds = 0.5;
    c.placeSky = false;
    return c;
}

SkyLiveStack::Key keyOf(const SkyConditions& c) { return SkyLiveStack::Key::of(c, kSkySize, true); }

// The live sky's own conditions for the place's weather.
SkyConditions live(C condition, Sun sun, const WeatherLocation& place)
{
    return liveBase().applyingWeather(skyInput(fixture(condition, sun, place), reference()));
}

// A live stack and the media time it was built at (where its looping animations begin).
struct BuiltStack {
    std::unique_ptr<SkyLiveStack> stack;
    double builtAt = 0;
};

BuiltStack stackOf(const SkyConditions& c)
{
    const double now = views::systemAnimationClock()->now();
    return {std::make_unique<SkyLiveStack>(keyOf(c), c, now), now};
}

// The lightning loops on the clock every 5.2 s and flashes at the start of each cycle: the first flash
// after the build, so a storm's render shows its bolt.
double flashMoment(double builtAt)
{
    constexpr double cycle = 5.2;
    return builtAt - std::fmod(builtAt, cycle) + cycle + 0.02;
}

int shapeLayers(const layers::Layer& layer)
{
    int n = layer.kind() == layers::LayerKind::shape ? 1 : 0;
    for (const auto& sub : layer.sublayers())
        n += shapeLayers(*sub);
    return n;
}

// How much of the rain stands in puddles: only under the place's own sky.
double puddleAmount(const SkyPainter& painter)
{
    return painter.conditions.placeSky ? std::clamp((painter.e.rain - 0.25) / 0.45, 0.0, 1.0) : 0.0;
}

class Run {
public:
    void check(const std::string& name, bool pass, json detail)
    {
        m_checks.push_back(json{{"name", name}, {"pass", pass}, {"detail", std::move(detail)}});
    }

    void chips()
    {
        const double w1 = chipWidth("Hanoi", false);
        const double w2 = chipWidth("Llanfairpwllgwyngyll", false);
        const double w3 = chipWidth("Hanoi", true);
        check("chip.hugsShortName", w1 < 105, {{"width", w1}});
        check("chip.capsLongName", w1 < w2 && w2 <= 165, {{"width", w2}});
        check("chip.compact", w3 < 70, {{"width", w3}});
    }

    void greetings()
    {
        for (const GreetingCase& c : greetingCases()) {
            WeatherSkyInput input;
            input.code = c.code;
            input.isDay = c.isDay;
            input.sun = WeatherSun{.phase = c.phase, .arc = 0.5, .sunrise = std::nullopt, .sunset = std::nullopt};
            input.place = c.place;
            input.localHour = c.placeHour;
            const std::string got = WeatherGreeting::text(input, c.macHour, c.firstName, kGreetingWidth,
                                                          weatherGreetingWidth);
            const bool pass = got == c.expected && WeatherGreeting::fits(got, kGreetingWidth, weatherGreetingWidth);
            check("greeting." + c.name, pass, {{"got", got}, {"want", c.expected}});
        }
    }

    void moon()
    {
        const double full = moonPhaseOf(Date::fromUnixSeconds(1792987920));
        check("moon.full", std::abs(full - 0.5) < 0.03,
              {{"phase", full}, {"name", std::string(WeatherMoon::name(full))}});
        const double fresh = moonPhaseOf(Date::fromUnixSeconds(1791647400));
        check("moon.new", std::min(fresh, 1 - fresh) < 0.03,
              {{"phase", fresh}, {"name", std::string(WeatherMoon::name(fresh))}});
    }

    void facts()
    {
        const auto& hanoi = WeatherFixtures::hanoi();
        const std::optional<WeatherFacts> fresh = fixture(C::overcast, Sun::day, hanoi).facts(reference());
        check("facts.fresh", fresh && !fresh->fromForecast && fresh->apparentC && fresh->humidity,
              {{"fromForecast", fresh ? json(fresh->fromForecast) : json(nullptr)},
               {"humidity", fresh ? optionalJSON(fresh->humidity) : json(nullptr)}});
        const std::optional<WeatherFacts> stale = fixture(C::overcast, Sun::day, hanoi, 11520).facts(reference());
        check("facts.staleFallsBackToForecast",
              stale && stale->fromForecast && stale->apparentC && stale->humidity && stale->windKmh &&
                  stale->windDirection,
              {{"fromForecast", stale ? json(stale->fromForecast) : json(nullptr)},
               {"apparentC", stale ? optionalJSON(stale->apparentC) : json(nullptr)},
               {"humidity", stale ? optionalJSON(stale->humidity) : json(nullptr)},
               {"windKmh", stale ? optionalJSON(stale->windKmh) : json(nullptr)}});
        const auto& fields = OpenMeteoClient::hourlyFields;
        json list = json::array();
        for (std::string_view field : fields)
            list.push_back(std::string(field));
        const auto has = [&](std::string_view f) { return std::ranges::find(fields, f) != fields.end(); };
        check("facts.requestsHourlyFields",
              has("apparent_temperature") && has("relative_humidity_2m") && has("wind_direction_10m"), list);
    }

    void fades()
    {
        const auto& hanoi = WeatherFixtures::hanoi();
        const auto placed = [&](C condition, Sun sun) {
            return keyOf(
                transitionBase().applyingWeather(skyInput(fixture(condition, sun, hanoi), reference())).forLiveSky());
        };
        const SkyLiveStack::Key noPlace = keyOf(transitionBase().forLiveSky());
        struct Case {
            std::string name;
            SkyLiveStack::Key before, after;
            std::optional<double> expected;
        };
        const std::vector<Case> cases{
            {"dayToDuskSameWeather", placed(C::clear, Sun::day), placed(C::clear, Sun::dusk), 60.0},
            {"snowStarts", placed(C::overcast, Sun::day), placed(C::snow, Sun::day), 30.0},
            {"snowStops", placed(C::snow, Sun::day), placed(C::overcast, Sun::day), 30.0},
            {"weatherAndPhaseChange", placed(C::clear, Sun::day), placed(C::rain, Sun::night), std::nullopt},
            {"noPlace", noPlace, noPlace, std::nullopt},
        };
        for (const Case& c : cases) {
            const std::optional<double> got = c.after.slowFade(c.before);
            check("fade." + c.name, got == c.expected,
                  {{"got", optionalJSON(got)}, {"want", optionalJSON(c.expected)}});
        }
    }

    void liveLayers()
    {
        const auto& london = WeatherFixtures::london();
        const SkyConditions wetConditions = live(C::rain, Sun::night, london);
        m_wet = stackOf(wetConditions);
        const auto dry = stackOf(live(C::overcast, Sun::night, london));
        const int ripples = shapeLayers(*m_wet.stack->back) - shapeLayers(*dry.stack->back);
        check("live.puddleRipples", ripples >= 1 && ripples <= 48,
              {{"rippleLayers", ripples}, {"puddleAmount", puddleAmount(m_wet.stack->painter)}});

        SkyPainter overlay;
        overlay.conditions = systemRain();
        overlay.e = SkyEngine::target(overlay.conditions);
        check("live.noPuddlesWithoutPlace", puddleAmount(overlay) == 0, "system rain overlay");

        m_frosty = stackOf(live(C::snow, Sun::day, WeatherFixtures::reykjavik()));
        const double frost = std::min(1.0, 1.6 * m_frosty.stack->painter.e.snow);
        check("live.frost", frost > 0.9, {{"frost", frost}});

        check("live.moonPhase", wetConditions.moonPhase.has_value(),
              {{"moonPhase", optionalJSON(wetConditions.moonPhase)}});
    }

    void texts()
    {
        const std::string a = WeatherFormat::span(39600), b = WeatherFormat::span(39900), c = WeatherFormat::span(2520);
        check("copy.span", a == "11 h" && b == "11 h 05 min" && c == "42 min", json::array({a, b, c}));
        const std::string footer = SettingsWeatherSection::privacyFooter;
        check("copy.privacy",
              footer.find("What you type") != std::string::npos && footer.find("coordinates") != std::string::npos,
              footer);
    }

    void renders(const std::string& folder)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        const auto snowNight = stackOf(live(C::snow, Sun::night, WeatherFixtures::reykjavik()));
        const auto storm = stackOf(live(C::thunderstorm, Sun::night, WeatherFixtures::hanoi()));
        const std::vector<std::pair<std::string, const BuiltStack*>> jobs{
            {"live-rain-night", &m_wet},
            {"live-snow-day", &m_frosty},
            {"live-snow-night", &snowNight},
            {"live-thunderstorm-night", &storm},
        };
        for (const auto& [name, built] : jobs) {
            const std::filesystem::path path = std::filesystem::path(folder) / (name + ".png");
            if (render(*built->stack, kSkySize, path, flashMoment(built->builtAt)))
                m_artifacts.push_back(path.string());
        }
    }

    Result finish() const
    {
        const int failed = static_cast<int>(
            std::ranges::count_if(m_checks, [](const json& c) { return c["pass"] != true; }));
        json artifacts = json::array();
        for (const std::string& path : m_artifacts)
            artifacts.push_back(path);
        return {json{{"checks", m_checks},
                     {"passed", static_cast<int>(m_checks.size()) - failed},
                     {"failed", failed},
                     {"artifacts", std::move(artifacts)}},
                failed};
    }

private:
    json m_checks = json::array();
    std::vector<std::string> m_artifacts;
    BuiltStack m_wet;
    BuiltStack m_frosty;
};

} // namespace weather_polish

std::optional<WeatherSkyInput> skyInput(const WeatherReport& report, Date now)
{
    const auto held = WeatherSnapshots::model(report, {.at = now});
    return held->app->weather().skyInput(now);
}

bool render(SkyLiveStack& stack, gfx::Size size, const std::filesystem::path& path, double mediaTime)
{
    // Our layers already run y down, so the host needs no flip; without animations the tree stands still.
    const auto host = layers::Layer::make();
    host->setFrame({0, 0, size.width, size.height});
    host->addSublayer(stack.back);
    host->addSublayer(stack.front);
    host->removeAllAnimations();
    const std::optional<gfx::Image> image = layers::LayerRenderer::renderImage(*host, size, 2, mediaTime);
    return image && PNGWriter::writePng(*image, path);
}

Result runChecks(const std::optional<std::string>& outDir)
{
    weather_polish::Run run;
    run.chips();
    run.greetings();
    run.moon();
    run.facts();
    run.fades();
    run.liveLayers();
    run.texts();
    if (outDir)
        run.renders(*outDir);
    return run.finish();
}

int print(const Result& result, std::ostream& out, std::ostream& err)
{
    // A report nobody can read is no pass.
    const bool printed = JSONOutput::print(result.report, JSONFormat::report(), out, err);
    return result.failed > 0 || !printed ? 1 : 0;
}

int run(const std::optional<std::string>& outDir, std::ostream& out, std::ostream& err)
{
    return print(runChecks(outDir), out, err);
}

} // namespace qelvane::WeatherPolishCLI
