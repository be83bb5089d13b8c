/*
 * Turns the command line into LaunchOptions, or into a LaunchExit that ends the run, in one pass
 * from left to right. parse() makes a LaunchParser, whose run() looks each argument up in kOptions
 * and calls the handler found there; an argument with no row goes to passOver(). Handlers read
 * their values through peek() and value(), which share m_index with the loop, and write into
 * m_options. The first error stops the pass, and the one rule that needs the whole command line is
 * checked after it.
 */
#include "App/LaunchOptionsParser.h"

#include "Core/Util/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace qelvane {
namespace {

using Arguments = std::vector<std::string>;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool contains(const std::vector<std::string_view>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

// An optional sign and decimal digits, nothing else.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    // std::from_chars reads a leading minus but no plus, so the plus is taken off here. "+5" gives
    // 5, while "+-5" is refused below, since it would otherwise read as -5.
    const bool plus = startsWith(text, "+");
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && startsWith(text, "-")))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: "12x" converts to 12 without an error but stops at the x, and a
    // number too large for 64 bits reports its error in ec.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "-5": a negative number rather than a setting's name.
bool startsWithDigitAfterHyphen(std::string_view text)
{
    // "-5" passes; "-", "-.5" and "-general.appearance" do not. The size test comes first because
    // text[1] is read after it.
    return text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9';
}

std::optional<double> floatingPoint(std::string_view text)
{
    if (startsWith(text, "+")) {
        text.remove_prefix(1);
        if (startsWith(text, "+") || startsWith(text, "-"))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::filesystem::path standardDirectory(const std::string& value)
{
    // The path is fixed against the working directory of the moment, so "out/../shots" under /tmp
    // becomes /tmp/shots. The tidying works on the text alone, and if no absolute path can be made
    // the value is used as given.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(value, error);
    return (error ? std::filesystem::path(value) : absolute).lexically_normal();
}

// Good for one run: run() resets the index but not m_options. It keeps a reference to the
// arguments, so the vector must outlive it.
class LaunchParser {
public:
    explicit LaunchParser(const Arguments& arguments) : m_arguments(arguments) {}

    std::variant<LaunchOptions, LaunchExit> run()
    {
        // Index 0 is the program path. A handler leaves m_index on the last argument it took, and
        // the loop steps past it: in "qelvane --tab shop --mock", --tab at 1 moves the index to 2
        // and --mock is read at 3.
        for (m_index = 1; m_index < m_arguments.size(); ++m_index) {
            const std::string& argument = m_arguments[m_index];
            if (argument == "--help" || argument == "-h")
                return LaunchExit{0, LaunchOptionsParser::usage() + "\n", {}};
            const auto option = std::ranges::find(kOptions, std::string_view(argument), &Option::name);
            const auto error = option != std::end(kOptions) ? (this->*option->handle)() : passOver(argument);
            if (error)
                return failure(*error);
        }
        // Checked after the loop so that --only may stand before or after the mode it belongs to.
        const bool filtersScenes = std::holds_alternative<LaunchOptions::Snapshot>(m_options.mode) ||
            std::holds_alternative<LaunchOptions::ListScenes>(m_options.mode);
        if (!m_options.sceneFilter.empty() && !filtersScenes)
            return failure("--only only applies to --snapshot or --list-scenes");
        return m_options;
    }

private:
    using Error = std::optional<std::string>;
    struct Option {
        std::string_view name;
        Error (LaunchParser::*handle)();
    };

    static LaunchExit failure(const std::string& message)
    {
        return {2, {}, "qelvane: " + message + "\nRun `qelvane --help` for usage.\n"};
    }

    const std::string* peek() const { return m_index + 1 < m_arguments.size() ? &m_arguments[m_index + 1] : nullptr; }

    // The option's value: the next argument unless it is missing or another long option.
    std::optional<std::string> value()
    {
        // A word with a single hyphen still counts as a value, which lets "-5" reach idleSeconds()
        // and be refused there with a fitting message. When nothing is returned, m_index has not
        // moved.
        const std::string* next = peek();
        if (!next || startsWith(*next, "--"))
            return std::nullopt;
        ++m_index;
        return *next;
    }

    Error chosenName(std::optional<std::string>& field, const char* option, const std::vector<std::string_view>& names)
    {
        const auto name = value();
        if (!name || !contains(names, *name))
            return std::string(option) + " needs one of: " + LaunchOptionsParser::joined(names);
        field = *name;
        return std::nullopt;
    }

    Error snapshot()
    {
        const auto directory = value();
        if (!directory)
            return "--snapshot needs a directory";
        // The mode is a variant, so a later mode option replaces an earlier one: "--dump-metrics
        // --snapshot out" ends as a snapshot.
        m_options.mode = LaunchOptions::Snapshot{standardDirectory(*directory)};
        return std::nullopt;
    }

    Error only()
    {
        const auto prefixes = value();
        if (!prefixes)
            return "--only needs a scene name prefix";
        std::string_view rest = *prefixes;
        while (!rest.empty()) {
            // Without a comma, find() gives npos; cut down to the size, it makes the whole rest
            // the last piece. Left as npos, comma + 1 would wrap to 0 and the loop would never
            // end. "a, b" gives "a", then "b". Pieces are appended, so a repeated --only adds to
            // the filter.
            const size_t comma = std::min(rest.find(','), rest.size());
            const auto piece = trimmed(rest.substr(0, comma), TrimSet::blanks);
            if (!piece.empty())
                m_options.sceneFilter.emplace_back(piece);
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        return std::nullopt;
    }

    Error benchMetrics()
    {
        LaunchOptions::BenchMetrics bench;
        const std::string* next = peek();
        // A negative number is a count (and a bad one); any other hyphen word is the next option or setting.
        if (next && (!startsWith(*next, "-") || startsWithDigitAfterHyphen(*next))) {
            ++m_index;
            const auto count = decimalInteger(*next);
            // "ten" fails to convert, while "0" and "-5" convert and fail the range test. With no
            // count at all, bench keeps its default iterations.
            if (!count || *count < 1)
                return "--bench-metrics takes an optional positive iteration count, got \"" + *next + "\"";
            bench.iterations = *count;
        }
        m_options.mode = bench;
        return std::nullopt;
    }

    Error moveCheck()
    {
        const auto path = value();
        if (!path)
            return "--move-check needs an app path";
        // A repeated --move-check adds its path to the mode already chosen. If another mode option
        // came between, that mode is replaced and the list starts again with this path.
        if (auto* check = std::get_if<LaunchOptions::MoveCheck>(&m_options.mode))
            check->paths.push_back(*path);
        else
            m_options.mode = LaunchOptions::MoveCheck{{*path}};
        return std::nullopt;
    }

    Error moveCopy()
    {
        const auto source = value();
        // The folder is read only once the app path is there, so one test on the folder covers
        // both missing values.
        const auto folder = source ? value() : std::nullopt;
        if (!folder)
            return "--move-copy needs an app path and a folder";
        m_options.mode = LaunchOptions::MoveCopy{*source, *folder};
        return std::nullopt;
    }

    Error idleSeconds()
    {
        const auto text = value();
        const auto seconds = text ? floatingPoint(*text) : std::nullopt;
        // NaN fails the comparison, so it is refused with the rest.
        if (!seconds || !(*seconds >= 0))
            return "--idle-seconds needs a number of seconds (>= 0)";
        m_options.idleSecondsOverride = *seconds;
        return std::nullopt;
    }

    // Handlers for modes without values: each instantiation is a separate member function, which
    // gives kOptions an address to store for each mode.
    template<typename Mode>
    Error select()
    {
        m_options.mode = Mode{};
        return std::nullopt;
    }

    template<bool LaunchOptions::*Switch>
    Error turnOn()
    {
        m_options.*Switch = true;
        return std::nullopt;
    }

    // Kept in a field of its own, so unlike the modes it does not replace m_options.mode.
    template<LaunchOptions::UpdateQA Mode>
    Error updateQA()
    {
        m_options.updateQA = Mode;
        return std::nullopt;
    }

    Error fixture()
    {
        const auto name = value();
        const auto fixture = name ? MetricsFixtures::fromRawValue(*name) : std::nullopt;
        if (!fixture)
            return "--fixture needs one of: " + LaunchOptionsParser::joined(LaunchOptionsParser::fixtureNames());
        m_options.fixture = fixture;
        return std::nullopt;
    }
    Error tab() { return chosenName(m_options.initialTab, "--tab", LaunchOptionsParser::tabNames()); }
    Error detail() { return chosenName(m_options.initialDetail, "--detail", LaunchOptionsParser::detailNames()); }

    // Writes the same field as --idle-seconds, so the later of the two wins.
    Error awake()
    {
        m_options.idleSecondsOverride = 0.0;
        return std::nullopt;
    }

    // Arguments that match no option: tool flags and system-added arguments are skipped.
    Error passOver(const std::string& argument)
    {
        // The two lists of external flags must be tried before the "--" test below, which would
        // report them as unknown. The value may be missing here: "--dump-shop" alone is passed
        // over too.
        if (contains(LaunchOptionsParser::externalFlagsWithValue(), argument)) {
            if (const std::string* next = peek(); next && !startsWith(*next, "--"))
                ++m_index;
            return std::nullopt;
        }
        if (contains(LaunchOptionsParser::externalFlags(), argument))
            return std::nullopt;
        if (startsWith(argument, "--"))
            return "unknown option " + argument;
        if (!startsWith(argument, "-") || argument == "-")
            return "unexpected argument \"" + argument + "\"";
        // Must come before the settings branch, which would take the next argument as this one's
        // value.
        if (startsWith(argument, "-psn_"))
            return std::nullopt;
        // A setting for this run, "-pane.property value": the settings store takes the next argument as the
        // value whatever it is, so a setting at the end or before an option would be lost or eat the option.
        const auto setting = value();
        if (!setting)
            return argument + " needs a value (settings are given as -pane.property value)";
        return std::nullopt;
    }

    // Names match whole arguments only, so "--tab=shop" finds no row and ends as an unknown
    // option. A new option needs a row here and a handler that returns an empty Error on success.
    static constexpr Option kOptions[] = {
        {"--snapshot", &LaunchParser::snapshot},
        {"--only", &LaunchParser::only},
        {"--list-scenes", &LaunchParser::select<LaunchOptions::ListScenes>},
        {"--dump-metrics", &LaunchParser::select<LaunchOptions::DumpMetrics>},
        {"--bench-metrics", &LaunchParser::benchMetrics},
        {"--simulate-notifications", &LaunchParser::select<LaunchOptions::SimulateNotifications>},
        {"--move-check", &LaunchParser::moveCheck},
        {"--move-copy", &LaunchParser::moveCopy},
        {"--updates-check", &LaunchParser::select<LaunchOptions::UpdatesCheck>},
        {"--check-updates", &LaunchParser::updateQA<LaunchOptions::UpdateQA::Interactive>},
        {"--update-now", &LaunchParser::updateQA<LaunchOptions::UpdateQA::InstallNow>},
        {"--fixture", &LaunchParser::fixture},
        {"--mock", &LaunchParser::turnOn<&LaunchOptions::forceMock>},
        {"--open-panel", &LaunchParser::turnOn<&LaunchOptions::openPanelAtLaunch>},
        {"--keep-panel-open", &LaunchParser::turnOn<&LaunchOptions::keepPanelOpen>},
        {"--tab", &LaunchParser::tab},
        {"--detail", &LaunchParser::detail},
        {"--skip-onboarding", &LaunchParser::turnOn<&LaunchOptions::skipOnboarding>},
        {"--awake", &LaunchParser::awake},
        {"--idle-seconds", &LaunchParser::idleSeconds},
    };

    const Arguments& m_arguments;
    size_t m_index = 1;
    LaunchOptions m_options;
};

} // namespace

std::variant<LaunchOptions, LaunchExit> LaunchOptionsParser::parse(const std::vector<std::string>& arguments)
{
    return LaunchParser(arguments).run();
}

std::string LaunchOptionsParser::joined(const std::vector<std::string_view>& names)
{
    std::string text;
    for (const auto name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

std::string_view LaunchOptionsParser::modeFlag(const LaunchOptions::Mode& mode)
{
    // Indexed by the variant's position, so the order must follow the alternatives of
    // LaunchOptions::Mode. The assertion below catches a missing entry but not two that are
    // swapped.
    static constexpr std::string_view kFlags[] = {
        "--snapshot",     "--bench-metrics",          "--move-check",    "--move-copy", "", "--list-scenes",
        "--dump-metrics", "--simulate-notifications", "--updates-check",
    };
    static_assert(std::size(kFlags) == std::variant_size_v<LaunchOptions::Mode>);
    return kFlags[mode.index()];
}

const std::vector<std::string_view>& LaunchOptionsParser::fixtureNames()
{
    // Built on the first call and kept for the whole process. The list holds views, so the text
    // rawValue() returns must live as long.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto fixture : MetricsFixtures::allCases())
            all.push_back(MetricsFixtures::rawValue(fixture));
        return all;
    }();
    return names;
}

const std::vector<std::string_view>& LaunchOptionsParser::tabNames()
{
    static const std::vector<std::string_view> names = {"overview", "processes", "shop", "settings"};
    return names;
}

const std::vector<std::string_view>& LaunchOptionsParser::detailNames()
{
    static const std::vector<std::string_view> names = {"cpu",  "memory", "network",   "disk",   "battery",
                                                        "heat", "gpu",    "qelreport", "weather"};
    return names;
}

const std::vector<std::string_view>& LaunchOptionsParser::externalFlagsWithValue()
{
    static const std::vector<std::string_view> flags = {"--grant-fish", "--shop-demo", "--shop-file", "--dump-shop"};
    return flags;
}

const std::vector<std::string_view>& LaunchOptionsParser::externalFlags()
{
    static const std::vector<std::string_view> flags = {"--simulate-economy", "--verify-shop-persistence",
                                                        "--dump-layout"};
    return flags;
}

} // namespace qelvane
