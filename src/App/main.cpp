#include "App/DisplayAvailability.h"
#include "App/HeadlessDispatch.h"
#include "App/LiveProcessHost.h"
#include "App/QelvaneMain.h"
#include "App/SpaceEfficientMalloc.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    qelvane::LiveProcessHost host;
    qelvane::SpaceEfficientMalloc::adopt(host, arguments);
    const qelvane::LiveDisplayServers displays;
    return qelvane::QelvaneMain::run(arguments, qelvane::HeadlessDispatch::standard(), std::cout, std::cerr,
                                     [&] { return qelvane::DisplayAvailability::problem(host, displays); });
}
