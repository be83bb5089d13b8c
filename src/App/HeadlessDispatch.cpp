#include "App/HeadlessDispatch.h"

#include "App/LaunchOptionsParser.h"
#include <algorithm>
#include <ostream>

namespace qelvane {

HeadlessDispatch HeadlessDispatch::recognised()
{
    HeadlessDispatch dispatch;
    dispatch.addTool("economy", {"--simulate-economy", "--dump-shop", "--verify-shop-persistence"});
    dispatch.addTool("layout", {"--dump-layout"});
    dispatch.addTool("weather",
                     {"--weather-search", "--weather-dump", "--weather-e2e", "--weather-polish", "--weather-recovery"});
    return dispatch;
}

void HeadlessDispatch::addTool(std::string name, std::vector<std::string> flags)
{
    m_tools.push_back({std::move(name), std::move(flags), {}});
}

void HeadlessDispatch::setToolRunner(std::string_view name, ToolRunner runner)
{
    const auto tool = std::ranges::find(m_tools, name, &Tool::name);
    if (tool != m_tools.end())
        tool->run = std::move(runner);
}

void HeadlessDispatch::setModeRunner(std::string_view flag, ModeRunner runner)
{
    m_modes.insert_or_assign(std::string(flag), std::move(runner));
}

bool HeadlessDispatch::runs(std::string_view flag) const
{
    for (const Tool& tool : m_tools) {
        if (std::ranges::find(tool.flags, flag) != tool.flags.end())
            return static_cast<bool>(tool.run);
    }
    const auto runner = m_modes.find(flag);
    return runner != m_modes.end() && runner->second;
}

bool HeadlessDispatch::hasToolFlag(const std::vector<std::string>& arguments) const
{
    return std::ranges::any_of(m_tools, [&](const Tool& tool) {
        return std::find_first_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                                  tool.flags.begin(), tool.flags.end()) != arguments.end();
    });
}

std::optional<int> HeadlessDispatch::runTools(const std::vector<std::string>& arguments, const QaSwitches& qa,
                                              std::ostream& err) const
{
    for (const Tool& tool : m_tools) {
        if (tool.run) {
            if (const auto code = tool.run(arguments, qa))
                return code;
            continue;
        }
        // Skip the program path; a tool flag anywhere after it counts.
        const auto flag = std::find_first_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                                             tool.flags.begin(), tool.flags.end());
        if (flag != arguments.end())
            return notAvailable(*flag, err);
    }
    return std::nullopt;
}

int HeadlessDispatch::runMode(const LaunchOptions& options, std::ostream& err) const
{
    const auto flag = LaunchOptionsParser::modeFlag(options.mode);
    const auto runner = m_modes.find(flag);
    if (runner != m_modes.end() && runner->second)
        return runner->second(options);
    return notAvailable(flag.empty() ? std::string_view("the tray app") : flag, err);
}

int HeadlessDispatch::notAvailable(std::string_view flag, std::ostream& err)
{
    err << "qelvane: " + std::string(flag) + " is not available yet\n";
    err.flush();
    return 1;
}

} // namespace qelvane
