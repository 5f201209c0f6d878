/*
 * Provides the application object, which shows an error box for any exception that escapes event
 * delivery, and a per-user single-instance guard built on a local socket. TryBecomePrimary first
 * tries to reach an existing editor's server: when one answers, it sends "raise" and reports that
 * this process is not the primary. Otherwise it sets up its own server, which emits RaiseRequested
 * whenever a later editor's message contains "raise".
 */
#include "editor/mainwindow/appstart.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>

#include <exception>

#include <unistd.h>

EditorApplication::EditorApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool EditorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // An exception from any receiver is caught here and reported instead of leaving the event
        // loop; the event then counts as unhandled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), QString());
    }
    return false;
}

QString SingleInstanceName()
{
    // The user id keeps editors run by different users on one machine apart.
    return QStringLiteral("orbilon-editor-%1").arg(getuid());
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), Name(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryBecomePrimary()
{
    {
        QLocalSocket probe;
        probe.connectToServer(Name);
        // A server that answers within 500 ms means another editor is running, so this one does
        // not become primary.
        if (probe.waitForConnected(500)) {
            probe.write("raise\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    // No one answers: a socket left by a crashed editor is removed.
    QLocalServer::removeServer(Name);
    Server = new QLocalServer(this);
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    // When listening fails this instance still counts as primary, but later starts cannot reach it
    // to raise it.
    if (!Server->listen(Name))
        return true; // still the only editor we know of
    connect(Server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = Server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The data is searched rather than compared, since the message ends in a newline
                // and may arrive together with others.
                if (s->readAll().contains("raise"))
                    emit RaiseRequested();
            });
        }
    });
    return true;
}
