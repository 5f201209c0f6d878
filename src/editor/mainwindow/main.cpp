#include <QApplication>
#include <QMessageBox>

#include "connection/protocol/constants.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion);
    app.setApplicationName(QStringLiteral("orbilon-editor"));
    app.setApplicationDisplayName(title);
    // The main window is not built yet: say so rather than show an empty window.
    QMessageBox::information(nullptr, title,
                             QStringLiteral("The main window of the editor is not available in this build yet."));
    return 0;
}
