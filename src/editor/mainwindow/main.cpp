#include <QSplashScreen>
#include <QPainter>
#include <QPixmap>

#include "connection/protocol/constants.h"
#include "editor/mainwindow/appstart.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/plaindialogs.h"

namespace {

QPixmap SplashPicture()
{
    QPixmap picture(420, 160);
    picture.fill(QColor(0x1e, 0x21, 0x26));
    QPainter p(&picture);
    p.setPen(QColor(0xe6, 0xe8, 0xeb));
    QFont f = p.font();
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(QRect(0, 40, 420, 40), Qt::AlignCenter, QString::fromLatin1(ProgramTitle));
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor(0x7c, 0xe3, 0xff));
    p.drawText(QRect(0, 90, 420, 30), Qt::AlignCenter, QString::fromLatin1(ProgramVersion));
    return picture;
}

} // namespace

int main(int argc, char **argv)
{
    EditorApplication app(argc, argv);
    const QString title = QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion);
    app.setApplicationName(QStringLiteral("orbilon-editor"));
    app.setApplicationDisplayName(title);
    app.setDesktopFileName(QStringLiteral("orbilon-editor"));

    // A second start hands over to the first before it makes anything.
    SingleInstance instance(SingleInstanceName());
    if (!instance.TryBecomePrimary())
        return 0;

    QSplashScreen splash(SplashPicture());
    splash.setObjectName(QStringLiteral("asScreen"));
    splash.show();
    app.processEvents();

    auto dialogs = std::make_unique<PlainDialogs>();
    TfmMain window(std::move(dialogs));
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &window, [&window] {
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.FormCreate();
    window.show();
    splash.finish(&window);
    // The main window's confirmed close ends the program, whatever other
    // windows are open.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &TfmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
