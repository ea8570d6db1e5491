#include "app/InterfaceFont.h"
#include "app/QtMainDialog.h"
#include "platform/SaveInterruption.h"
#include "generated/ProductIdentity.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// The exit codes launchers and scripts read: closing the window, by Exit,
// Escape or the close box, is the program's normal end; a window that could
// not be created is a failure.
constexpr int NormalExitCode = 0;
constexpr int NoWindowExitCode = 1;

void ExplainNoDisplay(const char* detail)
{
    std::fprintf(stderr,
                 "lumistrand: cannot open the window: %s\n"
                 "lumistrand is a desktop program; start it on a graphical desktop "
                 "(or use lumistrand-cli to write images without one).\n",
                 detail);
}

bool Empty(const char* variable)
{
    const char* value = std::getenv(variable);
    return !value || !*value;
}

QtMessageHandler previousHandler = nullptr;

// Qt ends the process with abort() when no platform plugin starts, which is
// a crash to the user; while the application starts we turn that into a
// plain message and the exit code of a window that could not be created.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        ExplainNoDisplay("no usable display");
        std::fflush(stderr);
        std::_Exit(NoWindowExitCode);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    InstallSaveInterruptHandlers();
    if (Empty("QT_QPA_PLATFORM") && Empty("DISPLAY") && Empty("WAYLAND_DISPLAY")) {
        ExplainNoDisplay("no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return NoWindowExitCode;
    }
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    // Wayland matches the window to the desktop entry, and so to its icon
    // and name, by this id; the executable's name is not the entry's.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(ApplicationId));
    // Before the window measures its places in the font.
    AvoidMonospacedStandInFont();

    QtMainDialog dialog;
    // The dialog's result is 1 however it closes: it tells how the window
    // ended, not whether the run failed.
    dialog.exec();
    return NormalExitCode;
}
