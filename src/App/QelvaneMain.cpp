#include "App/QelvaneMain.h"

#include "App/LaunchOptionsParser.h"
#include "Platform/Shell/DisplayAvailability.h"
#include "App/HeadlessDispatch.h"
#include "Core/Runtime/Log.h"
#include "Core/Util/Accessibility.h"
#include "Toolkit/Views/SemanticsDump.h"

#include <ostream>

namespace qelvane {

int QelvaneMain::run(const std::vector<std::string>& arguments, const HeadlessDispatch& dispatch, std::ostream& out,
                     std::ostream& err, const DisplayCheck& display, const HeadlessStart& headless)
{
    // Read once, before the tools: they log too.
    const QaSwitches qa = QaSwitches::fromEnvironment();
    applyProcessSwitches(qa);
    // Tool flags win over everything else, even arguments that would not parse.
    if (headless && dispatch.hasToolFlag(arguments))
        headless();
    if (const auto code = dispatch.runTools(arguments, qa, err))
        return *code;

    auto parsed = LaunchOptionsParser::parse(arguments);
    if (const auto* exit = std::get_if<LaunchExit>(&parsed)) {
        // Each text in one write, so lines from other processes cannot interleave.
        if (!exit->out.empty())
            out << exit->out << std::flush;
        if (!exit->err.empty())
            err << exit->err << std::flush;
        return exit->code;
    }
    LaunchOptions options = std::move(std::get<LaunchOptions>(parsed));
    options.qa = qa;
    if (!std::holds_alternative<LaunchOptions::App>(options.mode) && headless)
        headless();
    if (std::holds_alternative<LaunchOptions::App>(options.mode) && display) {
        if (const auto problem = display()) {
            err << DisplayAvailability::message(*problem) << std::flush;
            return 1;
        }
    }
    return dispatch.runMode(options, err);
}

void QelvaneMain::applyProcessSwitches(const QaSwitches& qa)
{
    if (qa.has("QELVANE_DEBUG_LOG"))
        Log::setEnabled(true);
    if (qa.has("QELVANE_QA_REDUCE_MOTION"))
        Accessibility::setForceReduceMotion(true);
    if (const auto folder = qa.value("QELVANE_QA_SEMANTICS"); folder && !folder->empty())
        views::SemanticsDump::setFolder(folder);
}

ActivationPolicy QelvaneMain::activationPolicy(const LaunchOptions::Mode& mode)
{
    return std::holds_alternative<LaunchOptions::App>(mode) ? ActivationPolicy::Accessory
                                                            : ActivationPolicy::Prohibited;
}

} // namespace qelvane
