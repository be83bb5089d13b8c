#pragma once

#include <QCoreApplication>

namespace qelvane::testing {

// The one Qt application of this test program, made on first use and kept to the end.
inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "platform_linux_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace qelvane::testing
