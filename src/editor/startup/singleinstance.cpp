#include "editor/startup/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

#include "editor/startup/startuplog.h"

namespace {
const QByteArray RaiseMessage = "raise\n";
const QByteArray RaisedReply = "ok\n";
constexpr int WaitMs = 1000;
} // namespace

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent),
      m_name(serverName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultServerName()
{
    // The user's private runtime folder, where no other user can put a socket
    // in the way; the shared temporary folder with the user's ID without one.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("orbilon-editor"));
    return QStringLiteral("orbilon-editor-%1").arg(getuid());
}

bool SingleInstance::AskPrimaryToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(WaitMs))
        return false;
    socket.write(RaiseMessage);
    socket.waitForBytesWritten(WaitMs);
    // The answer tells that a live editor read the request; a server that
    // accepts and never answers still counts as a running editor.
    socket.waitForReadyRead(WaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::TryBecomePrimary()
{
    if (m_server)
        return true;
    if (AskPrimaryToRaise())
        return false;

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // Nobody answered, so a socket left by an editor that crashed is in
        // the way. Unless another start has just become the first meanwhile,
        // take its place.
        if (AskPrimaryToRaise()) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(m_name);
        if (!server->listen(m_name)) {
            // No socket at all: run without the guard rather than not at all.
            qCWarning(lcStartup).noquote()
                << QStringLiteral("single-instance guard unavailable: %1").arg(server->errorString());
            delete server;
            return true;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    return true;
}

void SingleInstance::AcceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.startsWith(RaiseMessage.trimmed()))
                return;
            socket->write(RaisedReply);
            socket->flush();
            emit RaiseRequested();
        });
    }
}

void RaiseWindow(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
