#include "App/Live/LiveApp.h"
#include "App/ProcessArguments.h"
#include "Platform/Shell/QtLiveShell.h"

namespace qelvane {

int LiveApp::fromCommandLine(const LaunchOptions& options)
{
    // Qt keeps argc and argv for the application's life, and must not read our options as its own.
    static int argc = 1;
    static char name[] = "qelvane";
    static char* argv[] = {name, nullptr};
    QtLiveShell shell(argc, argv, kSignals);
    LiveApp app(options, shell, currentProcessArguments());
    if (const auto status = app.launch())
        return *status;
    return shell.run();
}

} // namespace qelvane
