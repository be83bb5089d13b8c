#include "Platform/Shell/DisplayAvailability.h"
#include "App/HeadlessDispatch.h"
#include "App/LiveProcessHost.h"
#include "App/QelvaneMain.h"
#include "App/SpaceEfficientMalloc.h"
#include "App/StartSignals.h"
#include "Platform/Shell/DesktopProcessIconSource.h"
#include "UI/DesignSystem/ProcessIconCache.h"

#include <iostream>

namespace {

// The earliest moment a program reaches, right after the dynamic loader: before the shared libraries'
// static initialisers and our own. A signal sent while the app starts must not end it.
void blockStartSignals(int, char**, char**) { qelvane::StartSignals::block(); }

[[gnu::used, gnu::section(".preinit_array")]] void (*const kBlockStartSignals)(int, char**,
                                                                               char**) = &blockStartSignals;

} // namespace

int main(int argc, char** argv)
{
    // Again, for a loader that skips the early hook: before the re-exec and before any thread.
    qelvane::StartSignals::block();
    const std::vector<std::string> arguments(argv, argv + argc);
    qelvane::LiveProcessHost host;
    qelvane::SpaceEfficientMalloc::adopt(host, arguments);
    const qelvane::LiveDisplayServers displays;
    qelvane::ProcessIconCache::installSharedSource([]() -> qelvane::ProcessIconSource& {
        static qelvane::gfx::DesktopProcessIconSource source; // made on the first icon asked for
        return source;
    });
    return qelvane::QelvaneMain::run(
        arguments, qelvane::HeadlessDispatch::standard(), std::cout, std::cerr,
        [&] { return qelvane::DisplayAvailability::problem(host, displays); }, &qelvane::StartSignals::release);
}
