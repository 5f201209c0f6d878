/*
 * Starts the editor: it names the application, hands over to an instance that is already running,
 * and shows a splash while the main window is made and shown. It then runs the event loop until
 * the main window reports that it has closed.
 */
#include "connection/protocol/constants.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/windowdialogs.h"
#include "editor/startup/editorapplication.h"
#include "editor/startup/programicon.h"
#include "editor/startup/singleinstance.h"
#include "editor/startup/splashscreen.h"

int main(int argc, char **argv)
{
    EditorApplication app(argc, argv);
    const QString title = QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion);
    app.setApplicationName(QStringLiteral("orbilon-editor"));
    app.setApplicationDisplayName(title);
    app.setDesktopFileName(QStringLiteral("orbilon-editor"));

    // A second start hands over to the first before it makes anything.
    SingleInstance instance;
    // A later start quits here, before it makes the icon, the splash or the window.
    if (!instance.TryBecomePrimary())
        return 0;

    app.setWindowIcon(ProgramIcon());
    SplashScreen splash;
    splash.show();
    app.processEvents();

    TfmMain window(std::make_unique<WindowDialogs>());
    // A raise request from a later start brings this window to the front.
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &window, [&window] { RaiseWindow(&window); });
    // FormCreate runs before show, so the window is first shown after it has been set up.
    window.FormCreate();
    window.show();
    splash.CloseWhenShown(&window);
    // The main window's confirmed close ends the program, whatever other
    // windows are open.
    app.setQuitOnLastWindowClosed(false);
    // Queued, so quit runs only after the Closed signal's other handlers have returned.
    QObject::connect(&window, &TfmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
