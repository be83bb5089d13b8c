/*
 * Turns the command line into at most one headless weather tool and its exit code. recognise maps
 * the flags to a mode or a usage message, and run acts on that. The modes that need the service go
 * through runLive, which builds a loop, a transport and a LoopScript, lets the mode queue its
 * steps and then turns the loop until the script has finished or the limit passes. The steps leave
 * their report and code in a shared ModeResult, printed once the loop has stopped.
 */
#include "Debug/Weather/WeatherCLI.h"

#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/JSONOutput.h"
#include "Debug/Weather/LoopScript.h"
#include "Debug/Weather/WeatherLiveModes.h"
#include "Debug/Weather/WeatherPolishCLI.h"
#include "Debug/Weather/WeatherRecoveryCLI.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Weather/Store/WeatherSearch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace qelvane::WeatherCLI {

namespace {

// Whether `flag` stands among the arguments after the program path.
bool weatherFlagGiven(const std::vector<std::string>& arguments, const std::string& flag)
{
    // The size test keeps begin() + 1 valid when the vector is empty.
    return arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), flag) != arguments.end();
}

// A recognised mode without a transport counts as failed (1), not as misuse (2).
int weatherNotAvailableYet(const std::string& flag, std::ostream& err)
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
    // The end test comes before the dereference. Just the first occurrence counts, so "--lang
    // --weather-e2e" gives no language even if a later "--lang de" follows.
    if (found == arguments.end() || found + 1 == arguments.end() || (found + 1)->starts_with("--"))
        return std::nullopt;
    return *(found + 1);
}

std::optional<Recognition> recognise(const std::vector<std::string>& arguments, const std::string& defaultLanguage)
{
    // A "--lang" without a usable value falls back to the default silently.
    const std::string language = valueAfter(arguments, "--lang").value_or(defaultLanguage);
    // The list order is the precedence: with both flags given the search wins, and a search
    // without a place ends in its usage message even when the dump has one.
    for (const auto& [flag, kind] :
         {std::pair{"--weather-search", Mode::Kind::search}, std::pair{"--weather-dump", Mode::Kind::dump}}) {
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
    // The folder is optional here, so the bare flag is a valid mode with no outDir.
    if (weatherFlagGiven(arguments, "--weather-polish"))
        return Recognition{Mode{Mode::Kind::polish, {}, language, valueAfter(arguments, "--weather-polish")},
                           std::nullopt};
    return std::nullopt;
}

int usage(const std::string& message, std::ostream& err)
{
    err << "qelvane: " << message << "\n";
    err.flush();
    return 2;
}

std::optional<int> run(const std::vector<std::string>& arguments, const Live& live)
{
    return run(arguments, std::cout, std::cerr, live);
}

int runLive(const Mode& mode, const Live& live, std::ostream& out, std::ostream& err, Duration limit)
{
    const std::string flag = mode.kind == Mode::Kind::search ? "--weather-search"
        : mode.kind == Mode::Kind::dump                      ? "--weather-dump"
                                                             : "--weather-e2e";
    // Tested before the folder is made, so this exit has nothing to remove.
    if (!live.transport)
        return weatherNotAvailableYet(flag, err);

    // The end-to-end harness's own folder under $TMPDIR: nothing already there is touched.
    std::filesystem::path folder;
    // mkdtemp writes the name it made over the X's in place, so the pattern is the real path on
    // success. On failure the folder stays empty.
    if (mode.kind == Mode::Kind::e2e) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "qelvane-weather-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    }
    // An empty folder means none was created, so nothing is deleted. The error_code overload keeps
    // a failed removal from throwing.
    const auto removeFolder = [&folder] {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    };

    // The loop is declared first in this block because the transport and the script refer to it
    // and must be destroyed before it.
    int code = 1;
    {
        RealTimeMainLoop loop;
        SystemClock clock;
        const std::unique_ptr<HttpTransport> transport = live.transport(loop);
        const WeatherNet net{loop, *transport, clock, live.language, live.endpoints};
        auto result = std::make_shared<ModeResult>();
        LoopScript script(loop);
        switch (mode.kind) {
        case Mode::Kind::search: searchSteps(script, net, mode.place, mode.language, result); break;
        case Mode::Kind::dump: dumpSteps(script, net, mode.place, mode.language, result); break;
        default:
            e2eSteps(script, net, folder.empty() ? std::filesystem::path("/nonexistent/qelvane-weather-e2e") : folder,
                     err, result);
            break;
        }
        script.start();
        // On a timeout no report is printed, not even the checks done so far.
        if (!loop.runUntil([&script] { return script.finished(); }, limit)) {
            err << "qelvane: " << flag << " timed out\n";
            err.flush();
            removeFolder();
            return 1;
        }
        // A report that could not be printed turns a passing run into 1.
        const bool printed = JSONOutput::print(result->report, JSONFormat::report(), out, err);
        if (!result->closing.empty())
            err << result->closing << "\n";
        err.flush();
        code = printed ? result->code : 1;
    }
    removeFolder();
    return code;
}

std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                       const Live& live)
{
    const std::optional<Recognition> recognised = recognise(arguments, WeatherSearch::preferredLanguage());
    if (!recognised)
        return std::nullopt;
    // recognise fills either usage or mode, so the mode can be dereferenced once usage is ruled
    // out.
    if (recognised->usage)
        return usage(*recognised->usage, err);
    const Mode& mode = *recognised->mode;
    switch (mode.kind) {
    case Mode::Kind::search:
    case Mode::Kind::dump:
    case Mode::Kind::e2e: return runLive(mode, live, out, err, e2eWatchdog);
    case Mode::Kind::recovery: return WeatherRecoveryCLI::run(out, err);
    case Mode::Kind::polish: gfx::ensureGuiApplication(); return WeatherPolishCLI::run(mode.outDir, out, err);
    }
    return 1;
}

} // namespace qelvane::WeatherCLI
