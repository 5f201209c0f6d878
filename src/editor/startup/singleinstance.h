#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// One editor per user: the first start listens on a local socket named per
// user; a later start connects to it, asks the first editor to come forward
// and ends before it creates any window or opens any link.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The server name, per user unless the caller gives one (tests do).
    explicit SingleInstance(const QString &serverName = DefaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultServerName();

    // True when this process is the first editor and now listens for later
    // starts; false when another editor runs (it has been asked to come
    // forward). Blocks for at most about two seconds.
    bool TryBecomePrimary();

signals:
    // A later start asked this editor to come forward.
    void RaiseRequested();

private:
    bool AskPrimaryToRaise();
    void AcceptConnections();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

// Brings a window to the front: restores it when minimised, raises and
// activates it.
void RaiseWindow(QWidget *window);
