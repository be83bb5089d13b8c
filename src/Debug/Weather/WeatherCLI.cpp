#include "Debug/Weather/WeatherCLI.h"

#include "Debug/Weather/WeatherPolishCLI.h"
#include "Debug/Weather/WeatherRecoveryCLI.h"
#include "Platform/Graphics/HeadlessGui.h"
#include "Weather/Store/WeatherSearch.h"

#include <algorithm>
#include <iostream>

namespace qelvane::WeatherCLI {

namespace {

// Whether `flag` stands among the arguments after the program path.
bool weatherFlagGiven(const std::vector<std::string>& arguments, const std::string& flag)
{
    return arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), flag) != arguments.end();
}

int notAvailableYet(const std::string& flag, std::ostream& err)
{
    err << "qelvane: " << flag << " is not available yet\n";
    err.flush();
    return 1;
}

} // namespace

std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, const std::string& flag)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const auto found = std::find(arguments.begin() + 1, arguments.end(), flag);
    if (found == arguments.end() || found + 1 == arguments.end() || (found + 1)->starts_with("--"))
        return std::nullopt;
    return *(found + 1);
}

std::optional<Recognition> recognise(const std::vector<std::string>& arguments, const std::string& defaultLanguage)
{
    const std::string language = valueAfter(arguments, "--lang").value_or(defaultLanguage);
    for (const auto& [flag, kind] : {std::pair{"--weather-search", Mode::Kind::search}, std::pair{"--weather-dump", Mode::Kind::dump}}) {
        if (!weatherFlagGiven(arguments, flag))
            continue;
        const std::optional<std::string> place = valueAfter(arguments, flag);
        if (!place)
            return Recognition{std::nullopt, std::string(flag) + " needs a place name"};
        return Recognition{Mode{kind, *place, language, std::nullopt}, std::nullopt};
    }
    if (weatherFlagGiven(arguments, "--weather-e2e"))
        return Recognition{Mode{Mode::Kind::e2e, {}, language, std::nullopt}, std::nullopt};
    if (weatherFlagGiven(arguments, "--weather-recovery"))
        return Recognition{Mode{Mode::Kind::recovery, {}, language, std::nullopt}, std::nullopt};
    if (weatherFlagGiven(arguments, "--weather-polish"))
        return Recognition{Mode{Mode::Kind::polish, {}, language, valueAfter(arguments, "--weather-polish")}, std::nullopt};
    return std::nullopt;
}

int usage(const std::string& message, std::ostream& err)
{
    err << "qelvane: " << message << "\n";
    err.flush();
    return 2;
}

std::optional<int> run(const std::vector<std::string>& arguments) { return run(arguments, std::cout, std::cerr); }

std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Recognition> recognised = recognise(arguments, WeatherSearch::preferredLanguage());
    if (!recognised)
        return std::nullopt;
    if (recognised->usage)
        return usage(*recognised->usage, err);
    const Mode& mode = *recognised->mode;
    switch (mode.kind) {
    case Mode::Kind::search: return notAvailableYet("--weather-search", err);
    case Mode::Kind::dump: return notAvailableYet("--weather-dump", err);
    case Mode::Kind::e2e: return notAvailableYet("--weather-e2e", err);
    case Mode::Kind::recovery: return WeatherRecoveryCLI::run(out, err);
    case Mode::Kind::polish:
        gfx::ensureGuiApplication();
        return WeatherPolishCLI::run(mode.outDir, out, err);
    }
    return 1;
}

} // namespace qelvane::WeatherCLI
