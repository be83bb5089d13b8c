#pragma once

#include "App/LaunchOptionsParser.h"
#include "Model/LaunchOptions.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Who runs what on the command line. Tools see the raw arguments before any option is parsed, and the
// QELVANE_* switches as start-up read them; modes run on the parsed options. A flag or mode with nothing installed yet is still recognised and
// ends the run with "qelvane: <flag> is not available yet" (status 1).
class HeadlessDispatch {
public:
    // Gives an exit code when it recognised one of its flags, nothing otherwise.
    using ToolRunner =
        std::function<std::optional<int>(const std::vector<std::string>& arguments, const QaSwitches& qa)>;
    using ModeRunner = std::function<int(const LaunchOptions& options)>;

    // The economy, layout and weather tools in their hand-off order, and every headless mode,
    // with whatever this build has installed.
    static HeadlessDispatch standard();
    // The same tools and flags with nothing installed: every flag answers "not available yet".
    static HeadlessDispatch recognised();

    // Tools are asked in the order they were added.
    void addTool(std::string name, std::vector<std::string> flags);
    void setToolRunner(std::string_view name, ToolRunner runner);
    // `flag` as LaunchOptionsParser::modeFlag gives it; the live app has the empty flag.
    void setModeRunner(std::string_view flag, ModeRunner runner);

    // Whether this dispatch runs `flag`: a mode flag with a runner, or a flag of a tool with a runner.
    bool runs(std::string_view flag) const;

    // Whether a tool's flag is among the arguments (after the program path).
    bool hasToolFlag(const std::vector<std::string>& arguments) const;
    // The first tool whose flag is among the arguments ends the run with its code.
    std::optional<int> runTools(const std::vector<std::string>& arguments, const QaSwitches& qa,
                                std::ostream& err) const;
    int runMode(const LaunchOptions& options, std::ostream& err) const;

private:
    struct Tool {
        std::string name;
        std::vector<std::string> flags;
        ToolRunner run;
    };

    static int notAvailable(std::string_view flag, std::ostream& err);

    std::vector<Tool> m_tools;
    std::map<std::string, ModeRunner, std::less<>> m_modes;
};

} // namespace qelvane
