#include "Platform/Graphics/HeadlessGui.h"

#include "Platform/Graphics/DrawingThread.h"

#include <QGuiApplication>

namespace qelvane::gfx {

bool ensureGuiApplication() {
    installDrawingThread();
    if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps pointers to argc and argv for the application's life, so they are static. The application
    // itself is never destroyed: tearing it down during static destruction is unsafe.
    static int argc = 1;
    static char name[] = "qelvane";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app != nullptr;
}

}  // namespace qelvane::gfx
